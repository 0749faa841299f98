// The first screen comes before the dictionary text: the page asks for
// JISYO.DIC only after it, a conversion asked for before the text has come
// waits for it (the page says busy) and then converts as usual, and a
// later visit uses the kept dictionary without asking for it again; one
// that fails to come is asked for again. The font's kanji come after the
// first screen too (FONT.14.planes): the guide's first screen needs only
// the part in the package, keys wait for the rest, and a document with
// other kanji waits for it before its first screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

// A page whose requests are noted, and the dictionary text's (or the
// file `heldName`'s) held until `release` is called; the first `failures`
// requests for it fail. `holdAgain` holds it anew, for a reload.
async function openHeld(browser, url, failures = 0, heldName = 'JISYO.DIC') {
  const asked = [];
  let release;
  let held;
  const holdAgain = () => { held = new Promise((resolve) => { release = resolve; }); };
  holdAgain();
  const hold = async (page) => {
    await page.setRequestInterception(true);
    page.on('request', async (request) => {
      const name = new URL(request.url()).pathname.replace(/^\/+/, '');
      asked.push(name);
      if (name === heldName) {
        await held;
        if (failures-- > 0) {
          request.respond({ status: 503, body: 'busy' });
          return;
        }
      }
      request.continue();
    });
  };
  return { ...await web.openPage(browser, url, { prepare: hold }), asked, release: () => release(), holdAgain };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const dataset = (page) => page.evaluate(() => ({ ...document.documentElement.dataset }));

test('a conversion typed at once after the first screen waits for the dictionary text, then converts', async () => {
  const { context, page, cdp, errors, asked, release } = await openHeld(site.chromium.browser, site.server.url);
  try {
    // Held, the dictionary text does not hold up the first screen.
    await web.waitForState(page, 'waiting', 0);
    // Kana are composed without the dictionary; Space looks the word up.
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'kanji' }]));
    await web.sendKey(cdp, web.webKey(' ', 'Space'));
    await sleep(500);
    assert.deepEqual(await dataset(page), { tav: 'busy', tavKeys: '5' });
    assert.ok(asked.includes('JISYO.DIC'), 'the dictionary text is on its way');
    release();
    await web.waitForState(page, 'waiting', 6);
    const [asking, first] = await page.evaluate(() => [performance.getEntriesByType('resource')
      .find((e) => new URL(e.name).pathname === '/JISYO.DIC').startTime, window.tavTimes.firstScreen]);
    assert.ok(asking >= first, `asked for at ${asking} ms, after the first screen at ${first} ms`);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(),
      [{ text: 'kanji' }, 'Space']));

    // The next visit has the dictionary in its storage.
    await page.reload();
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'kanji' }, 'Space']));
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(),
      [{ text: 'kanji' }, 'Space']));
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => new URL(e.name).pathname.endsWith('/JISYO.DIC')).length);
    assert.equal(fetched, 0, 'the kept dictionary is used');
    assert.deepEqual(errors, []);
  } finally {
    release();
    await context.close();
  }
});

test('a dictionary text that fails to come is asked for again, and the waiting conversion goes on', async () => {
  const { context, page, cdp, errors, asked, release } = await openHeld(site.chromium.browser, site.server.url, 1);
  try {
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'kanji' }]));
    await web.sendKey(cdp, web.webKey(' ', 'Space'));
    release();
    await page.waitForFunction(() => /JISYO\.DIC has not come yet/.test(document.getElementById('console').textContent),
      { timeout: 5000 });
    assert.equal((await dataset(page)).tav, 'busy');
    await web.waitForState(page, 'waiting', 6);
    assert.equal(asked.filter((n) => n === 'JISYO.DIC').length, 2);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(),
      [{ text: 'kanji' }, 'Space']));
    assert.deepEqual(errors, []);
  } finally {
    release();
    await context.close();
  }
});

test('the guide\'s first screen needs only the font\'s first part; keys wait for the rest, a document with other kanji too', async () => {
  const { context, page, cdp, errors, asked, release, holdAgain } =
    await openHeld(site.chromium.browser, site.server.url, 0, 'FONT.14.planes');
  try {
    await web.waitForState(page, 'waiting', 0);
    assert.ok(asked.includes('FONT.14.planes'), 'the rest of the font is on its way');
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
    // 魚 is none of the first part's kanji: typed before the rest has come,
    // the keys are taken only once it is there.
    const convert = [{ text: 'sakana' }, 'Space'];
    for (const k of web.keysOfTokens(convert)) await web.sendKey(cdp, k);
    await sleep(500);
    assert.equal((await dataset(page)).tavKeys, '0');
    release();
    await web.waitForState(page, 'waiting', 7);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), convert));

    // Saved with 魚 in it, the guide waits for the whole font at the next visit.
    const edit = [...convert, 'Enter', 'F2', { text: 'y' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(['Enter', 'F2', { text: 'y' }]));
    holdAgain();
    await page.setBypassServiceWorker(true);  // which would give the font at once
    await page.reload();
    await sleep(1000);
    assert.equal((await dataset(page)).tav, 'starting');
    release();
    await web.waitForState(page, 'waiting', 0);
    await web.assertCanvasShows(page, web.scriptHostScreens('GUIDE.TXT', web.guideBytes(), [[...edit, 'F3'], []]));
    assert.deepEqual(errors, []);
  } finally {
    release();
    await context.close();
  }
});
