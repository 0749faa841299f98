// Nothing typed is lost with the tab: unsaved text is kept as a draft
// (within a second of a change, and at once when the tab goes), offered
// back at the next visit through #recovery, and dropped once the user has
// decided about it; closing the tab asks while the text is unsaved; a
// second tab does not run a second editor on the same storage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

// Kana committed, then a word in direct input, at the start of the guide:
// the bytes a save would write are these before the guide's.
const edit = [{ text: 'kana' }, 'Enter', 'F10', { text: ' draft' }, 'Enter'];
const editedGuide = () => Buffer.concat([Buffer.from([0x82, 0xa9, 0x82, 0xc8]),
  Buffer.from(' draft\r\n'), web.guideBytes()]);

// A browser without Web Locks, for openTab's `prepare`.
const hideLocks = (page) => page.evaluateOnNewDocument(() => {
  Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
});

// Another tab of the same browser context (the same storage); with
// `noLocks`, a browser without Web Locks.
const openTab = (context, url, { noLocks = false } = {}) =>
  web.openTab(context, url, { prepare: noLocks ? hideLocks : undefined });

async function waitShown(page, selector) {
  await page.waitForFunction((s) => {
    const element = document.querySelector(s);
    return element && !element.hidden && element.getBoundingClientRect().height > 0;
  }, { timeout: 20000 }, selector);
}
const isShown = (page, selector) => page.evaluate((s) => {
  const element = document.querySelector(s);
  return !!element && !element.hidden && element.getBoundingClientRect().height > 0;
}, selector);

// The ways a tab ends without its text saved: closed at once after the last
// key (the page is hidden and the draft written then), or its renderer
// killed a second after the last key (only what was kept in that second
// is there).
const endings = [
  { name: 'closed at once', end: async (page) => page.close() },
  {
    name: 'killed a second after the last key',
    end: async (page, cdp) => {
      await new Promise((resolve) => setTimeout(resolve, 1100));
      const crashed = new Promise((resolve) => page.once('error', resolve));
      cdp.send('Page.crash').catch(() => {});
      await crashed;
      await page.close();
    },
  },
];

for (const ending of endings) {
  test(`unsaved text survives the tab ${ending.name}: #recover opens it unsaved, and F3 saves it`, async () => {
    const downloads = web.scratchDir('tav-downloads-');
    const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url,
      { downloadDir: downloads });
    try {
      await web.waitForState(page, 'waiting', 0);
      await web.typeKeys(page, cdp, web.keysOfTokens(edit));
      await ending.end(page, cdp);

      const again = await openTab(context, site.server.url);
      await waitShown(again.page, '#recovery');
      assert.equal(await again.page.evaluate(() => document.documentElement.dataset.tav), 'starting');
      assert.match(await again.page.$eval('#recovery-text', (e) => e.textContent), /^かな draft\n/);
      await again.page.click('#recover');
      await web.waitForState(again.page, 'waiting', 0);
      // As the script host shows the same keys' text recovered from its
      // copy, and as it opens those bytes as a file.
      const expected = editedGuide();
      const recoveredScreen = (tokens) => web.scriptHostScreens('GUIDE.TXT', web.guideBytes(),
        [{ tokens: edit, left: true }, { tokens, recovery: 'recover' }]);
      await web.assertCanvasShows(again.page, recoveredScreen([]));
      await web.assertCanvasShows(again.page, web.scriptHostScreen('GUIDE.TXT', expected, []));
      assert.equal(await isShown(again.page, '#recovery'), false);

      // Counted as unsaved: F3 asks, and y writes the draft.
      await web.typeKeys(again.page, again.cdp, web.keysOfTokens(['F3']));
      await web.assertCanvasShows(again.page, recoveredScreen(['F3']));
      await web.typeKeysToEnd(again.page, again.cdp, web.keysOfTokens([{ text: 'y' }]));
      assert.deepEqual(await web.downloaded(downloads, 'GUIDE.TXT'), expected);

      // Saved: no draft is offered any more, and the document is the saved text.
      await again.page.reload();
      await web.waitForState(again.page, 'waiting', 0);
      assert.equal(await isShown(again.page, '#recovery'), false);
      await web.assertCanvasShows(again.page, web.scriptHostScreen('GUIDE.TXT', expected, []));
      assert.deepEqual(again.errors, []);
    } finally {
      await context.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });
}

// What the user does about unsaved text, and whether a later visit offers
// a draft: only leaving a change undecided does. Each case types `first`,
// waits past the second in which a draft is written, types `then` and
// closes the tab.
const decisions = [
  { name: 'the tab closed', first: edit, then: [], offered: true },
  { name: 'saved with F2', first: edit, then: ['F2', { text: 'y' }], offered: false },
  { name: 'declined on quitting', first: edit, then: ['F3', { text: 'n' }], offered: false, ends: true },
  { name: 'the change taken back', first: ['F10', { text: 'x' }], then: ['BS'], offered: false },
];

for (const decision of decisions) {
  test(`a draft is offered at the next visit after ${decision.name}: ${decision.offered}`, async () => {
    const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
    try {
      await web.waitForState(page, 'waiting', 0);
      await web.typeKeys(page, cdp, web.keysOfTokens(decision.first));
      await new Promise((resolve) => setTimeout(resolve, 1100));
      const keys = web.keysOfTokens(decision.then);
      if (decision.ends) {
        await web.typeKeysToEnd(page, cdp, keys);
      } else {
        await web.typeKeys(page, cdp, keys);
      }
      await page.close();
      const again = await openTab(context, site.server.url);
      if (decision.offered) {
        await waitShown(again.page, '#recovery');
      } else {
        await web.waitForState(again.page, 'waiting', 0);
        assert.equal(await isShown(again.page, '#recovery'), false);
      }
    } finally {
      await context.close();
    }
  });
}

test('#discard drops the draft and opens the document as it was saved', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    await page.close();
    const second = await openTab(context, site.server.url);
    await waitShown(second.page, '#recovery');
    await second.page.click('#discard');
    await web.waitForState(second.page, 'waiting', 0);
    await web.assertCanvasShows(second.page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
    // Unchanged: F3 ends the editor without asking.
    await web.typeKeysToEnd(second.page, second.cdp, web.keysOfTokens(['F3']));
    await second.page.close();
    const third = await openTab(context, site.server.url);
    await web.waitForState(third.page, 'waiting', 0);
    assert.equal(await isShown(third.page, '#recovery'), false);
  } finally {
    await context.close();
  }
});

// Closing the tab (beforeunload) asks only while the text is unsaved.
const closings = [
  { name: 'nothing changed', keys: ['Down'], asks: false },
  { name: 'text changed', keys: edit, asks: true },
  { name: 'changed and saved with F2', keys: [...edit, 'F2', { text: 'y' }], asks: false },
];

for (const closing of closings) {
  test(`closing the tab asks first with ${closing.name}: ${closing.asks}`, async () => {
    const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
    try {
      await web.waitForState(page, 'waiting', 0);
      // The keys are the user's gesture, without which no page may ask.
      await web.typeKeys(page, cdp, web.keysOfTokens(closing.keys));
      const outcome = new Promise((resolve) => {
        page.once('dialog', async (dialog) => {
          const type = dialog.type();
          await dialog.dismiss();  // stay on the page
          resolve(type);
        });
        page.once('close', () => resolve('closed'));
      });
      await page.close({ runBeforeUnload: true });
      assert.equal(await outcome, closing.asks ? 'beforeunload' : 'closed');
      if (closing.asks) {
        // Stayed: the editor goes on.
        await web.typeKeys(page, cdp, web.keysOfTokens(['Down']));
        assert.equal(page.isClosed(), false);
      }
    } finally {
      await context.close();
    }
  });
}

// How the tabs find each other.
const tabWays = [
  { name: 'with Web Locks', noLocks: false },
  { name: 'over the BroadcastChannel alone', noLocks: true },
];

for (const way of tabWays) {
  test(`a second tab offers #use-here; taking over stops the first tab's editor and brings its text (${way.name})`, async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const { page: first, cdp: firstCdp } = await openTab(context, site.server.url, way);
      assert.equal(await first.evaluate(() => !!navigator.locks), !way.noLocks);
      await web.waitForState(first, 'waiting', 0);
      await web.typeKeys(first, firstCdp, web.keysOfTokens(edit.slice(0, 2)));

      const second = await openTab(context, site.server.url, way);
      await waitShown(second.page, '#use-here');
      assert.equal(await second.page.evaluate(() => document.documentElement.dataset.tav), 'starting');
      assert.equal(await isShown(second.page, '#screen'), false);
      // The first tab's editor goes on meanwhile: the rest of the edit, its
      // last key a moment before the second tab takes over (clicked while the
      // first tab is still the one shown, as in two windows side by side).
      // A tab is brought to the front to be used: a hidden one is not drawn.
      await first.bringToFront();
      await web.typeKeys(first, firstCdp, web.keysOfTokens(edit.slice(2)));
      await second.page.evaluate(() => document.getElementById('use-here').click());

      await second.page.bringToFront();
      await waitShown(second.page, '#recovery');
      await first.bringToFront();
      await waitShown(first, '#use-here');
      assert.equal(await first.evaluate(() => document.documentElement.dataset.tav), 'ended');
      // A key in the first tab reaches no editor.
      const firstKeys = await web.keysTaken(first);
      await web.sendKey(firstCdp, web.usKey('z'));
      await second.page.bringToFront();
      await second.page.click('#recover');
      await web.waitForState(second.page, 'waiting', 0);
      assert.equal(await web.keysTaken(first), firstKeys);
      const expected = editedGuide();
      await web.assertCanvasShows(second.page, web.scriptHostScreen('GUIDE.TXT', expected, []));

      // And back: the first tab takes it again, with the second one's text.
      await web.typeKeys(second.page, second.cdp, web.keysOfTokens(['F10', { text: 'Q' }]));
      await first.bringToFront();
      await first.click('#use-here');
      await waitShown(first, '#recovery');
      await first.click('#recover');
      await web.waitForState(first, 'waiting', firstKeys);
      await web.assertCanvasShows(first, web.scriptHostScreen('GUIDE.TXT',
        Buffer.concat([Buffer.from('Q'), expected]), []));
      await second.page.bringToFront();
      await waitShown(second.page, '#use-here');
      assert.deepEqual(second.errors, []);
    } finally {
      await context.close();
    }
  });
}

for (const way of tabWays) {
  test(`taken over right after a save, a tab hands the editor over once the save is in the storage (${way.name})`, async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      // This tab's storage is slow: each write of it takes a second and a half.
      const slowStorage = (page) => page.evaluateOnNewDocument(() => {
        let create;
        Object.defineProperty(window, 'createTav', {
          configurable: true,
          get: () => create,
          set: (real) => {
            create = (options) => real(options).then((module) => {
              const sync = module.FS.syncfs.bind(module.FS);
              module.FS.syncfs = (populate, done) => setTimeout(() => sync(populate, done), 1500);
              return module;
            });
          },
        });
      });
      const { page: first, cdp: firstCdp } = await web.openTab(context, site.server.url, {
        prepare: async (page) => {
          if (way.noLocks) await hideLocks(page);
          await slowStorage(page);
        },
      });
      await web.waitForState(first, 'waiting', 0);
      await web.typeKeys(first, firstCdp, web.keysOfTokens(edit));
      await new Promise((resolve) => setTimeout(resolve, 700));  // a draft is kept
      const second = await openTab(context, site.server.url, way);
      await waitShown(second.page, '#use-here');

      // F2 y, and at once, while the save is still being written, the
      // second tab takes over.
      await first.bringToFront();
      await web.typeKeys(first, firstCdp, web.keysOfTokens(['F2']));
      const taken = await web.keysTaken(first);
      await web.sendKey(firstCdp, web.usKey('y'));
      await first.waitForFunction((n) => document.documentElement.dataset.tavKeys === String(n),
        { polling: 10 }, taken + 1);
      await second.page.evaluate(() => document.getElementById('use-here').click());

      // No draft: the text was saved, and the second tab opens the saved text.
      await second.page.bringToFront();
      await web.waitForState(second.page, 'waiting', 0);
      assert.equal(await isShown(second.page, '#recovery'), false);
      await web.assertCanvasShows(second.page, web.scriptHostScreen('GUIDE.TXT', editedGuide(), []));
    } finally {
      await context.close();
    }
  });
}

test('a tab that shows its offer gives it to the tab that takes the editor over', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    await page.close();
    const second = await openTab(context, site.server.url);
    await waitShown(second.page, '#recovery');
    const third = await openTab(context, site.server.url);
    await waitShown(third.page, '#use-here');
    await third.page.click('#use-here');
    await waitShown(third.page, '#recovery');
    await third.page.click('#recover');
    await web.waitForState(third.page, 'waiting', 0);
    await web.assertCanvasShows(third.page, web.scriptHostScreen('GUIDE.TXT', editedGuide(), []));
    // The second tab's offer is gone with its turn: it runs no editor.
    await second.page.bringToFront();
    await waitShown(second.page, '#use-here');
    assert.equal(await isShown(second.page, '#recovery'), false);
    assert.equal(await second.page.evaluate(() => document.documentElement.dataset.tav), 'ended');
  } finally {
    await context.close();
  }
});

test('a tab that waits for the editor starts it when the tab that has it is closed', async () => {
  const { page: first, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(first, 'waiting', 0);
    const second = await openTab(context, site.server.url);
    await waitShown(second.page, '#use-here');
    await first.close();
    await second.page.bringToFront();
    await web.waitForState(second.page, 'waiting', 0);
    assert.equal(await isShown(second.page, '#use-here'), false);
    await web.assertCanvasShows(second.page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
  } finally {
    await context.close();
  }
});

// Drafts the page never wrote, or wrote and lost part of: each is offered
// as damaged with what is wrong, can only be discarded, and the editor
// then starts on the document as it was; nothing of the draft is written
// (a name with a path would have put its bytes outside the drafts' place).
const damagedDrafts = [
  { what: 'an empty name', stored: { name: '', size: 1, bytes: 'eA==' },
    reason: 'its document name is empty' },
  { what: 'the name "."', stored: { name: '.', size: 1, bytes: 'eA==' },
    reason: 'its document name "." is no file name' },
  { what: 'a path out of the drafts\' place', stored: { name: '../c/dic/JISYO.DIC', size: 1, bytes: 'eA==' },
    reason: 'its document name is a path, not a name' },
  { what: 'no record at all', stored: '{"name":', reason: 'it is not a draft the page wrote' },
  { what: 'a text cut short', stored: { name: 'GUIDE.TXT', size: 5, bytes: 'eA==' },
    reason: 'its text is cut short or longer than it says' },
];

test('a damaged or hostile draft is offered as damaged, discarded, and the editor starts', async () => {
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    for (const d of damagedDrafts) {
      const stored = typeof d.stored === 'string' ? d.stored : JSON.stringify({ time: 0, ...d.stored });
      await page.evaluate((s) => localStorage.setItem('tav-draft', s), stored);
      await page.reload();
      await waitShown(page, '#recovery');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.tav), 'starting', d.what);
      assert.equal(await isShown(page, '#recover'), false, d.what);
      assert.match(await page.$eval('#recovery-about', (e) => e.textContent),
        new RegExp(`damaged \\(${d.reason.replace(/[.()]/g, '\\$&')}\\)`), d.what);
      await page.click('#discard');
      await web.waitForState(page, 'waiting', 0);
      assert.equal(await page.evaluate(() => localStorage.getItem('tav-draft')), null, d.what);
      await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), []));
    }
    // The dictionary the path pointed at is the page's own still: a
    // conversion gives its first candidate as the script host's does.
    const convert = [{ text: 'kanji' }, 'Space'];
    await web.typeKeys(page, cdp, web.keysOfTokens(convert));
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), convert));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// With the browser's storage full, the draft cannot be kept: the page says
// so itself, as an alert, and takes the word back once a draft is kept.
test('a draft that cannot be kept is said on the page, until one is kept again', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await page.evaluate(() => {
      let i = 0;
      for (const size of [1 << 20, 1 << 14, 1 << 8, 1]) {
        const chunk = 'f'.repeat(size);
        try {
          for (;;) localStorage.setItem('fill-' + i++, chunk);
        } catch (e) {
          // full at this size: smaller ones fill what is left
        }
      }
    });
    await web.typeKeys(page, cdp, web.keysOfTokens(edit));
    await waitShown(page, '#draft-message');
    assert.equal(await page.$eval('#draft-message', (e) => e.getAttribute('role')), 'alert');
    assert.match(await page.$eval('#draft-message', (e) => e.textContent), /cannot be kept/);
    assert.equal(await page.evaluate(() => localStorage.getItem('tav-draft')), null);

    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('fill-')) localStorage.removeItem(key);
    });
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'x' }]));
    await page.waitForFunction(() => document.getElementById('draft-message').hidden, { timeout: 10000 });
    assert.notEqual(await page.evaluate(() => localStorage.getItem('tav-draft')), null);
  } finally {
    await context.close();
  }
});
