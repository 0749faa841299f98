// The user's own files: a UTF-8 file (with LF, or with a byte-order mark
// and CR LF, or from Windows with its ～ and the codes it adds to Shift-JIS)
// or a Shift-JIS one with LF opens as the Shift-JIS, CR LF text
// the script host shows for its converted form, and a save downloads it in
// its own form under its own name, byte for byte when nothing changed, also
// after a reload; a file that could not come back unchanged is refused
// with tav-edit's reason, and the document in use stays; a dropped file
// opens as a chosen one.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

const hello = Buffer.from('\u3053\u3093\u306b\u3061\u306f\u4e16\u754c');  // こんにちは世界
const helloSjis = Buffer.from('82b182f182c982bf82cd90a28a45', 'hex');
const bom = Buffer.from([0xef, 0xbb, 0xbf]);
const crlf = Buffer.from('\r\n');
const lf = Buffer.from('\n');

const files = [
  { what: 'a UTF-8 file with LF', name: 'hello.txt', text: hello, sjis: helloSjis, lineEnd: lf,
    mark: Buffer.alloc(0) },
  { what: 'a UTF-8 file with a mark and CR LF', name: 'Hello BOM.txt', text: hello, sjis: helloSjis,
    lineEnd: crlf, mark: bom },
  { what: 'a Shift-JIS file with LF', name: 'sjis-lf.txt', text: helloSjis, sjis: helloSjis, lineEnd: lf,
    mark: Buffer.alloc(0) },
  // ① of NEC's row 13, Windows' ～ for 0x8160, 髙 of IBM's extensions.
  { what: 'a UTF-8 file from Windows', name: 'windows.txt', text: Buffer.from('\u2460\uff5e\u9ad9'),
    sjis: Buffer.from('87408160fbfc', 'hex'), lineEnd: crlf, mark: bom },
];

const documentName = () => document.getElementById('document-name').textContent;

async function saveAndDownload(page, cdp, downloads, name, tokens) {
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads);
  await web.typeKeys(page, cdp, web.keysOfTokens([...tokens, 'F2', { text: 'y' }]));
  return web.downloaded(downloads, name);
}

for (const f of files) {
  test(`${f.what} opens as Shift-JIS with CR LF and saves as itself`, async () => {
    const downloads = web.scratchDir('tav-downloads-');
    const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url,
      { downloadDir: downloads });
    try {
      await web.waitForState(page, 'waiting', 0);
      const original = Buffer.concat([f.mark, f.text, f.lineEnd, Buffer.from('Hello'), f.lineEnd]);
      await web.openDocument(page, f.name, original);
      const sjis = Buffer.concat([f.sjis, crlf, Buffer.from('Hello'), crlf]);
      const shortName = await page.evaluate((n) => window.tavPage.shortName(n, {}), f.name);
      await web.assertCanvasShows(page, web.scriptHostScreen(shortName, sjis, []));

      // Unchanged, it comes back as it came.
      assert.deepEqual(await saveAndDownload(page, cdp, downloads, f.name, []), original);
      // Edited, in its own encoding and line ends.
      const edit = ['F10', 'End', { text: '!' }, 'C-e', { text: 'x' }];
      const edited = Buffer.concat([f.mark, f.text, Buffer.from('!'), f.lineEnd, Buffer.from('Hello'),
        f.lineEnd, Buffer.from('x')]);
      assert.deepEqual(await saveAndDownload(page, cdp, downloads, f.name, edit), edited);
      const save = ['F2', { text: 'y' }];
      await web.assertCanvasShows(page, web.scriptHostScreen(shortName, sjis, [...save, ...edit, ...save]));

      // The browser kept it in its own form: saved again after a reload,
      // it is the same bytes.
      await page.reload();
      await web.waitForState(page, 'waiting', 0);
      assert.equal(await page.evaluate(documentName), f.name);
      assert.deepEqual(await saveAndDownload(page, cdp, downloads, f.name, []), edited);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });
}

const refusals = [
  { what: 'a character Shift-JIS cannot hold', bytes: Buffer.from('caf\u00e9\nab\n'),
    reason: 'has a character with no Shift-JIS form: U+00E9 "\u00e9" at line 1, column 4' },
  { what: 'both forms of one code', bytes: Buffer.from('\u301c\n\uff5e\n'),
    reason: 'holds the Shift-JIS code 0x8160 both as U+301C (line 1, column 1) and as U+FF5E ' +
      '(line 2, column 1): it could not be written back unchanged' },
  { what: 'binary bytes', bytes: Buffer.from([0x41, 0x0a, 0x42, 0x00, 0x43]),
    reason: 'holds a NUL byte (line 2): not a text file' },
  { what: 'mixed line ends', bytes: Buffer.from('a\nb\r\nc\n'),
    reason: 'mixes LF (line 1) and CR LF (line 2) line ends: it could not be written back unchanged' },
  { what: 'more than 16000 bytes once converted', bytes: Buffer.alloc(15000, 0x0a),
    reason: 'is 30000 bytes as Shift-JIS with CR LF, more than the editor\'s 16000' },
  { what: 'more than any file the editor can hold', bytes: Buffer.alloc(48004, 0x41),
    reason: 'is too large: more than 16000 bytes as Shift-JIS with CR LF' },
  { what: 'more display lines than the editor holds', bytes: Buffer.from('line text\n'.repeat(1301)),
    reason: 'needs more than the 1025 display lines the editor holds' },
];

test('a file that could not come back unchanged is refused with its reason; the document stays', async () => {
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const edit = ['F10', { text: 'kept' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    const screen = web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), edit);
    for (const r of refusals) {
      await web.chooseFile(page, 'bad.txt', r.bytes);
      await page.waitForFunction((want) => {
        const m = document.getElementById('file-message');
        return !m.hidden && m.textContent === want;
      }, { timeout: 10000 }, `bad.txt: ${r.reason}; the file was not opened`);
      // The editor was not asked to quit: no key went to it, and the
      // changed text is still there.
      assert.equal(await web.keysTaken(page), 5, r.what);
      assert.equal(await page.evaluate(documentName), 'GUIDE.TXT', r.what);
      await web.assertCanvasShows(page, screen);
    }
    // A file that is taken clears the message.
    await web.chooseFile(page, 'good.txt', Buffer.from('good\n'));
    await web.waitForState(page, 'waiting', 8);  // Esc, Esc, F3 asks about the change
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'n' }]));
    await web.waitForDocument(page, 'good.txt');
    assert.equal(await page.evaluate(() => document.getElementById('file-message').hidden), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a file refused while no editor runs leaves the kept document to open', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeysToEnd(page, cdp, web.keysOfTokens(['F3']));
    await web.chooseFile(page, 'bad.txt', refusals[0].bytes);
    await web.waitForState(page, 'waiting', 1);
    assert.equal(await page.evaluate(() => document.getElementById('file-message').textContent),
      `bad.txt: ${refusals[0].reason}; the file was not opened`);
    assert.equal(await page.evaluate(documentName), 'GUIDE.TXT');
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
  } finally {
    await context.close();
  }
});

test('a file dropped on the page opens as a chosen one', async () => {
  const { page, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const bytes = Buffer.concat([hello, lf]);
    const prevented = await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'dropped.txt'));
      const over = new DragEvent('dragover', { dataTransfer: transfer, cancelable: true, bubbles: true });
      const drop = new DragEvent('drop', { dataTransfer: transfer, cancelable: true, bubbles: true });
      const monitor = document.getElementById('screen-text');
      monitor.dispatchEvent(over);
      monitor.dispatchEvent(drop);
      return [over.defaultPrevented, drop.defaultPrevented];
    }, [...bytes]);
    assert.deepEqual(prevented, [true, true], 'the browser does not open the file itself');
    await web.waitForDocument(page, 'dropped.txt');
    await web.waitForState(page, 'waiting', 3);
    await web.assertCanvasShows(page, web.scriptHostScreen('dropped.txt', Buffer.concat([helloSjis, crlf]), []));
  } finally {
    await context.close();
  }
});
