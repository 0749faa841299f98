// The desktop's clipboard in the page: a paste event pastes its text into
// the editor as one paste (the canvas then equals the script host's screen
// after its Paste token with the same TAV_CLIPBOARD), in kana input too and
// never as typed keys; Ctrl+Shift+V pastes the browser's clipboard; a line
// copied with Ctrl+C reaches the browser's clipboard (permission granted).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

const pasted = '日本語テキスト\r\nsecond line\nabc';

// A paste event on the screen, as the browser fires one.
async function firePaste(page, text) {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.getElementById('screen').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function openWithClipboard() {
  const opened = await web.openPage(site.chromium.browser, site.server.url);
  await opened.context.overridePermissions(site.server.url,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await web.waitForState(opened.page, 'waiting', 0);
  await opened.page.focus('#screen');
  return opened;
}

test('a paste event pastes its text as one paste, in kana input and in direct input', async () => {
  const { page, cdp, context, errors } = await openWithClipboard();
  try {
    await firePaste(page, pasted);
    await web.waitForState(page, 'waiting', 1);  // one key: the paste
    await web.typeKeys(page, cdp, web.keysOfTokens(['F10']));
    await firePaste(page, pasted);
    await web.waitForState(page, 'waiting', 3);
    await web.assertCanvasShows(page, web.scriptHostScreens('GUIDE.TXT', web.guideBytes(), [
      { tokens: ['Paste', 'F10', 'Paste'], clipboard: pasted },
    ]));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a paste the document cannot hold is refused on the status row', async () => {
  const { page, context } = await openWithClipboard();
  try {
    await firePaste(page, 'ok😀');
    await web.waitForState(page, 'waiting', 1);
    await web.assertCanvasShows(page, web.scriptHostScreens('GUIDE.TXT', web.guideBytes(), [
      { tokens: ['Paste'], clipboard: 'ok😀' },
    ]));
  } finally {
    await context.close();
  }
});

test("Ctrl+Shift+V pastes the browser's clipboard, Ctrl+V stays the line paste", async () => {
  const { page, cdp, context } = await openWithClipboard();
  try {
    await page.evaluate((t) => navigator.clipboard.writeText(t), 'xyz');
    // The browser's own paste command for the key, as a real key press gives.
    await cdp.send('Input.dispatchKeyEvent', {
      type: 'rawKeyDown', key: 'V', code: 'KeyV', modifiers: 2 | 8, commands: ['paste'],
    });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'V', code: 'KeyV', modifiers: 2 | 8 });
    await web.waitForState(page, 'waiting', 1);
    await web.typeKeys(page, cdp, web.keysOfTokens(['C-v']));
    assert.equal(await web.keysTaken(page), 2, 'Ctrl+Shift+V did not reach the editor as a key');
    await web.assertCanvasShows(page, web.scriptHostScreens('GUIDE.TXT', web.guideBytes(), [
      { tokens: ['Paste', 'C-v'], clipboard: 'xyz' },
    ]));
  } finally {
    await context.close();
  }
});

test("Ctrl+C puts the line on the browser's clipboard as UTF-8 with LF", async () => {
  const { page, cdp, context } = await openWithClipboard();
  try {
    await web.typeKeys(page, cdp, web.keysOfTokens(['C-c']));
    const guide = web.guideBytes();
    const firstLine = new TextDecoder('shift_jis').decode(guide.subarray(0, guide.indexOf(0x0d)));
    let text = null;
    for (let i = 0; i < 50 && text !== firstLine + '\n'; ++i) {
      text = await page.evaluate(() => navigator.clipboard.readText());
      if (text !== firstLine + '\n') await new Promise((r) => setTimeout(r, 100));
    }
    assert.equal(text, firstLine + '\n');
  } finally {
    await context.close();
  }
});
