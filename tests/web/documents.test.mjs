// What the page keeps: a file of the user's opened through #open, edited
// and saved, comes back as a download with exactly the editor's bytes under
// the user's own name, and is the document again after a reload; what the
// dictionary learnt is still there after a reload; F3 ends the program and
// the page offers to start it again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

const documentName = () => document.getElementById('document-name').textContent;

test('a file opened, edited and saved is downloaded with its exact bytes and reopens after a reload', async () => {
  const downloads = web.scratchDir('tav-downloads-');
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url,
    { downloadDir: downloads });
  try {
    await web.waitForState(page, 'waiting', 0);
    // Shift-JIS text with CR LF: it goes out as the editor holds it.
    const original = Buffer.from([0x82, 0xa0, 0x82, 0xa2, 0x0d, 0x0a, 0x41, 0x42, 0x0d, 0x0a]);
    await web.openDocument(page, 'My Letter.txt', original);
    await web.typeKeys(page, cdp, web.keysOfTokens(['F10', 'End', { text: 'Z' }, 'C-e',
      { text: 'q' }, 'F2', { text: 'y' }]));
    const expected = Buffer.concat([original.subarray(0, 4), Buffer.from('Z'),
      original.subarray(4), Buffer.from('q')]);
    assert.deepEqual(await web.downloaded(downloads, 'My Letter.txt'), expected);
    // One save, one download: later keys offer nothing more.
    await web.typeKeys(page, cdp, web.keysOfTokens(['Up', 'Down']));
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(fs.readdirSync(downloads), ['My Letter.txt']);

    await page.reload();
    await web.waitForState(page, 'waiting', 0);
    assert.equal(await page.evaluate(documentName), 'My Letter.txt');
    // The editor has it under an 8.3 name, which its status row shows.
    await web.assertCanvasShows(page, web.scriptHostScreen('MYLETT~1.TXT', expected, []));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

test('a file opened over changed text waits for the editor to ask and quit', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const edit = ['F10', { text: 'Q' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    const other = Buffer.from('another file\r\n');
    await web.chooseFile(page, 'other.txt', other);
    // The editor was asked to quit (Esc, Esc, F3) and asks about the change.
    await web.waitForState(page, 'waiting', 5);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(),
      [...edit, 'Esc', 'Esc', 'F3']));
    // Esc: it goes on; the file waits for it to quit.
    await web.typeKeys(page, cdp, web.keysOfTokens(['Esc', 'F3']));
    assert.match(await page.evaluate(documentName), /other\.txt opens when the editor quits/);
    await web.sendKey(cdp, web.usKey('n'));
    await web.waitForDocument(page, 'other.txt');
    await web.waitForState(page, 'waiting', 8);
    await web.assertCanvasShows(page, web.scriptHostScreen('other.txt', other, []));
  } finally {
    await context.close();
  }
});

test('short names for the editor: an 8.3 name stays, others get a free NAME~N.EXT', async () => {
  const { page, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const cases = [
      ['memo.txt', {}, 'memo.txt'],
      ['README', {}, 'README'],
      ['My Letter.txt', {}, 'MYLETT~1.TXT'],
      ['My Letter.txt', { 'MYLETT~1.TXT': 'My Letter.txt' }, 'MYLETT~1.TXT'],
      ['My Letters.txt', { 'MYLETT~1.TXT': 'My Letter.txt' }, 'MYLETT~2.TXT'],
      ['notes.markdown', {}, 'NOTES~1.MAR'],
      ['.profile', {}, 'PROFIL~1'],
      ['日本語.txt', {}, 'FILE~1.TXT'],
      ['a.b.c', {}, 'AB~1.C'],
    ];
    for (const [userName, names, expected] of cases) {
      const name = await page.evaluate((u, n) => window.tavPage.shortName(u, n), userName, names);
      assert.equal(name, expected, userName);
      assert.ok(await page.evaluate((n) => window.tavPage.isDosName(n), name), name);
    }
  } finally {
    await context.close();
  }
});

test('a learnt candidate keeps its new place after a reload', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    // The second candidate of "kanji", committed: learning moves it first.
    const learn = [{ text: 'kanji' }, 'Space', 'Space', 'Enter', 'F3', { text: 'n' }];
    await web.typeKeysToEnd(page, cdp, web.keysOfTokens(learn));
    await page.reload();
    await web.waitForState(page, 'waiting', 0);
    const convert = [{ text: 'kanji' }, 'Space'];
    await web.typeKeys(page, cdp, web.keysOfTokens(convert));

    const guide = web.guideBytes();
    const learnt = web.scriptHostScreens('GUIDE.TXT', guide, [learn, convert]);
    const fresh = web.scriptHostScreen('GUIDE.TXT', guide, convert);
    assert.notEqual(web.screenDifference(learnt, fresh), null, 'learning changes the first candidate');
    await web.assertCanvasShows(page, learnt);
  } finally {
    await context.close();
  }
});

test('F3 on unchanged text ends the program; the restart button starts it again', async () => {
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeysToEnd(page, cdp, web.keysOfTokens(['Down', 'F3']));
    const shown = await page.evaluate(() => ({
      panel: !document.getElementById('ended-panel').hidden,
      button: document.getElementById('restart').getBoundingClientRect().height > 0,
      canvas: document.getElementById('screen').getBoundingClientRect().height,
    }));
    assert.deepEqual(shown, { panel: true, button: true, canvas: 0 });
    await page.click('#restart');
    await web.waitForState(page, 'waiting', 2);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
