// The page's canvas after a key sequence is the script host's screen after
// the same keys, pixel for pixel: the same system, only shown another way.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

// A document one byte short of the editor's 16000: typing two characters
// brings up the capacity message.
function nearlyFullDocument() {
  const line = Buffer.from('0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?\r\n');
  const parts = [];
  let size = 0;
  while (size + line.length <= 15999) {
    parts.push(line);
    size += line.length;
  }
  parts.push(Buffer.alloc(15999 - size, 'x'.charCodeAt(0)));
  return Buffer.concat(parts);
}

const cases = [
  { name: 'the sample guide at start', tokens: [] },
  { name: 'typing in direct input', tokens: ['F10', { text: 'Hello, World! (1+1=2) ~_@#' }, 'Enter', 'Tab', { text: 'x' }] },
  { name: 'kana being composed', tokens: [{ text: 'nihongo' }] },
  { name: 'kana committed and katakana', tokens: [{ text: 'kana' }, 'Enter', { text: 'kana' }, 'F7', 'Enter'] },
  { name: 'a conversion with the dictionary', tokens: [{ text: 'kanji' }, 'Space'] },
  { name: 'the next candidate, committed', tokens: [{ text: 'kanji' }, 'Space', 'Space', 'Enter'] },
  { name: 'the help screen', tokens: ['F1'] },
  { name: 'cursor keys and line commands', tokens: ['Down', 'Down', 'End', 'C-d', 'Down', 'C-v', 'C-e', 'C-i'] },
  { name: 'the capacity message', document: ['FULL.TXT', nearlyFullDocument()], tokens: ['F10', 'C-e', { text: 'ab' }] },
];

for (const c of cases) {
  test(`the canvas equals the script host's screen: ${c.name}`, async () => {
    const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
    try {
      await web.waitForState(page, 'waiting', 0);
      let [name, bytes] = ['GUIDE.TXT', web.guideBytes()];
      if (c.document) {
        [name, bytes] = c.document;
        await web.openDocument(page, name, bytes);
      }
      await web.typeKeys(page, cdp, web.keysOfTokens(c.tokens));
      await web.assertCanvasShows(page, web.scriptHostScreen(name, bytes, c.tokens));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('the screen is scaled to 4:3 with whole device pixels a line', async () => {
  const { page, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    for (const [width, height] of [[1024, 700], [1400, 1000], [500, 400]]) {
      await page.setViewport({ width, height });
      // The resize event comes before the next frame.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { width: r.width, height: r.height, inner: innerHeight };
      });
      assert.ok(Math.abs(box.width - box.height * 4 / 3) < 1 / 32, `4:3 at ${width}x${height}`);
      assert.equal(box.height % 200, 0, `whole lines at ${width}x${height}: ${box.height}`);
      assert.ok(box.height <= box.inner, 'fits the window');
    }
  } finally {
    await context.close();
  }
});

test('a screenshot of the page for the README, when asked for', async (t) => {
  const dir = process.env.TAV_SCREENSHOT_DIR;
  if (!dir) {
    t.skip('TAV_SCREENSHOT_DIR is not set');
    return;
  }
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await page.setViewport({ width: 1100, height: 560 });
    await web.waitForState(page, 'waiting', 0);
    const tokens = [{ text: 'nihongo' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(tokens));
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), tokens));
    await page.screenshot({ path: path.join(dir, 'web.png') });
    assert.ok(fs.statSync(path.join(dir, 'web.png')).size > 0);
  } finally {
    await context.close();
  }
});
