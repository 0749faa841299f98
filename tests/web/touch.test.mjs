// The page on a phone (Chromium's Pixel 5 preset): the screen spans the
// width above the key bar, a tap on it focuses the text field a soft
// keyboard types into, and what that keyboard does to the field (text
// inserted, words composed, revised and replaced, deletions, line breaks)
// reaches the editor as the keys a key script gives: the canvas equals the
// script host's screen after them. The key bar's buttons are the keys of
// their names; a hardware keyboard still types each key once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();
const phone = web.KnownDevices['Pixel 5'];

async function openPhone() {
  const opened = await web.openPage(site.chromium.browser, site.server.url, { device: phone });
  await web.waitForState(opened.page, 'waiting', 0);
  await opened.page.tap('#screen');
  return opened;
}

// One step of a soft keyboard or of a finger on the key bar, and the keys
// the editor is to take from it.
const insert = (text, keys = [...text].length) => ({ insert: text, keys });
const compose = (...texts) => ({ compose: texts, keys: null });
const commit = (text, keys) => ({ commit: text, keys });
const bar = (name, keys = 1) => ({ bar: name, keys });
// As Android's keyboards type: a keydown with keyCode 229, then the text.
const android = (text) => ({ android: text, keys: [...text].length });
// A Backspace on an empty field, which only its beforeinput tells.
const emptyBackspace = { emptyBackspace: true, keys: 1 };
// The field's own undo or redo (a keyboard's undo key, shaking the phone).
const history = (inputType) => ({ history: inputType, keys: 1 });

// Runs the steps, each when the editor waits, and checks that each gives
// the keys it should: a composition step's keys are what its texts changed,
// counted by the caller in `keys` of the step after, or given with `keys`.
async function run(page, cdp, steps) {
  let taken = await web.keysTaken(page);
  for (const step of steps) {
    if (step.insert !== undefined) {
      await cdp.send('Input.insertText', { text: step.insert });
    } else if (step.compose) {
      let before = '';
      for (const text of step.compose) {
        await cdp.send('Input.imeSetComposition',
          { text, selectionStart: text.length, selectionEnd: text.length });
        // Typed: what the text kept of the one before, gone or added.
        let same = 0;
        while (same < text.length && same < before.length && text[same] === before[same]) same++;
        taken += (before.length - same) + (text.length - same);
        before = text;
        await web.waitForState(page, 'waiting', taken);
      }
      continue;
    } else if (step.android !== undefined) {
      const unknown = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229 };
      await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...unknown });
      await cdp.send('Input.insertText', { text: step.android });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...unknown });
    } else if (step.commit !== undefined) {
      await cdp.send('Input.insertText', { text: step.commit });
    } else if (step.bar) {
      await page.tap(`#keybar button[data-key="${step.bar}"]`);
    } else if (step.emptyBackspace) {
      await page.evaluate(() => document.getElementById('soft-input').dispatchEvent(
        new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true, bubbles: true })));
    } else if (step.history) {
      const prevented = await page.evaluate((inputType) => !document.getElementById('soft-input')
        .dispatchEvent(new InputEvent('beforeinput', { inputType, cancelable: true, bubbles: true })),
      step.history);
      assert.ok(prevented, `the field's own ${step.history} is prevented`);
    }
    taken += step.keys;
    await web.waitForState(page, 'waiting', taken);
  }
}

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
// What is selected of the screen's text.
const selectedText = (page) => page.evaluate(() => {
  const selection = getSelection();
  const region = document.getElementById('screen-text');
  return region.contains(selection.anchorNode) ? selection.toString() : null;
});
const fieldValue = (page) => page.evaluate(() => document.getElementById('soft-input').value);

test('on a phone the screen spans the width at 4:3 above the key bar, the guide folded, and a tap focuses the field', async () => {
  const { page, context, errors } = await openPhone();
  try {
    assert.equal(await focused(page), 'soft-input');
    const layout = await page.evaluate(() => {
      const box = (e) => e.getBoundingClientRect().toJSON();
      const field = document.getElementById('soft-input');
      return {
        width: innerWidth,
        screen: box(document.getElementById('screen')),
        keybar: box(document.getElementById('keybar')),
        buttons: [...document.querySelectorAll('#keybar button')].map((b) => ({
          key: b.dataset.key, name: b.getAttribute('aria-label'), ...box(b) })),
        guideShown: document.querySelector('#guide dl').getClientRects().length > 0,
        field: ['autocapitalize', 'autocorrect', 'autocomplete', 'spellcheck']
          .map((a) => field.getAttribute(a)),
        coarse: matchMedia('(pointer: coarse)').matches,
      };
    });
    assert.ok(layout.coarse, 'the preset is a touch screen');
    assert.ok(layout.screen.width >= layout.width * 0.95, `the screen spans the width: ${layout.screen.width} of ${layout.width}`);
    assert.ok(Math.abs(layout.screen.width - layout.screen.height * 4 / 3) < 0.05);
    assert.ok(layout.keybar.top >= layout.screen.bottom, 'the key bar is under the screen');
    assert.equal(layout.guideShown, false, 'the guide is folded');
    assert.deepEqual(layout.field, ['off', 'off', 'off', 'false']);
    const names = ['Esc', 'Tab', 'Ctrl', 'Home', 'End', 'PgUp', 'PgDn', 'Up', 'Left', 'Down', 'Right',
      'BS', 'Space', 'Enter', 'C-z', 'C-y', 'C-f', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8',
      'F9', 'F10'];
    assert.deepEqual(layout.buttons.map((b) => b.key).sort(), [...names].sort());
    for (const b of layout.buttons) {
      assert.ok(b.width >= 44 && b.height >= 44, `${b.key} is ${b.width} x ${b.height}`);
      assert.ok(b.name && b.name.length > 0, `${b.key} has a name`);
    }
    // A tap on the bar leaves the focus (and so the soft keyboard) where it is.
    await run(page, await page.createCDPSession(), [bar('Down')]);
    assert.equal(await focused(page), 'soft-input');
    // The guide unfolds under its heading.
    await page.tap('#guide h2');
    assert.equal(await page.evaluate(() => document.querySelector('#guide dl').getClientRects().length > 0), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('with a soft keyboard up, the screen and the key bar stay in what shows', async () => {
  const { page, context } = await openPhone();
  try {
    // The keyboard takes the lower part of the window, as Chromium on
    // Android does it for this page (the layout viewport shrinks too).
    await page.setViewport({ ...phone.viewport, height: 420 });
    await page.waitForFunction(() => {
      const view = window.visualViewport;
      const screen = document.getElementById('monitor').getBoundingClientRect();
      const bar = document.getElementById('keybar').getBoundingClientRect();
      return view.height < 421 && screen.top - view.offsetTop >= -0.5 &&
          bar.bottom - view.offsetTop <= view.height + 0.5;
    }, { timeout: 5000 });
    assert.equal(await focused(page), 'soft-input');
  } finally {
    await context.close();
  }
});

// What a soft keyboard does, and the key script that types the same.
const typing = [
  {
    name: 'text inserted a character at a time composes romaji as keys do',
    steps: [insert('n'), insert('i'), insert('h'), insert('o'), insert('n'), insert('g'), insert('o')],
    tokens: [{ text: 'nihongo' }],
  },
  {
    name: 'a word inserted whole, then a space that converts it',
    steps: [insert('kanji'), insert(' ')],
    tokens: [{ text: 'kanji' }, 'Space'],
  },
  {
    name: "Android's keys, each a keyCode 229 and its text",
    steps: [android('k'), android('a'), android('n'), android('a'), android(' ')],
    tokens: [{ text: 'kana' }, 'Space'],
  },
  {
    // The keyboard composes "nihonn", then its suggestion "nihongo"
    // replaces the word: only "n" goes back and "go" comes.
    name: 'a composed word replaced by a suggestion types only the difference',
    steps: [compose('n', 'ni', 'nih', 'niho', 'nihon', 'nihonn', 'nihongo'), commit('nihongo', 0)],
    tokens: [{ text: 'nihonn' }, 'BS', { text: 'go' }],
  },
  {
    name: 'a revised composition, deletions and line breaks in direct input',
    steps: [bar('F10'), compose('x', 'xy', 'xyz', 'xy'), commit('xy', 0), insert('ab'),
      emptyBackspace, insert('\n'), insert('c'), compose('d', 'de'), commit('dog', 3)],
    tokens: ['F10', { text: 'xyz' }, 'BS', { text: 'ab' }, 'BS', 'Enter', { text: 'c' },
      { text: 'de' }, 'BS', { text: 'og' }],
  },
];

for (const c of typing) {
  test(`soft keyboard: ${c.name}`, async () => {
    const { page, cdp, context, errors } = await openPhone();
    try {
      await run(page, cdp, c.steps);
      assert.equal(await fieldValue(page), '', 'the field is emptied');
      await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), c.tokens));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

// Each button of the bar, and the key script of the same keys. Ctrl holds
// for the next key, from the bar or the soft keyboard.
const buttons = [
  { name: 'F1 shows the help screen', steps: [bar('F1')], tokens: ['F1'] },
  { name: 'F2 asks to save', steps: [bar('F2')], tokens: ['F2'] },
  {
    name: 'the cursor keys move',
    steps: ['Down', 'Down', 'End', 'Left', 'Home', 'Right', 'PgDn', 'Up', 'PgUp', 'Down'].map((k) => bar(k)),
    tokens: ['Down', 'Down', 'End', 'Left', 'Home', 'Right', 'PgDn', 'Up', 'PgUp', 'Down'],
  },
  {
    name: 'Ctrl then D cuts a line, Ctrl then V puts it back, Ctrl then E and T go to the ends',
    steps: [bar('Down'), bar('Ctrl', 0), insert('d'), bar('Ctrl', 0), insert('v'),
      bar('Ctrl', 0), insert('e'), bar('Ctrl', 0), insert('t'), insert('x')],
    tokens: ['Down', 'C-d', 'C-v', 'C-e', 'C-t', { text: 'x' }],
  },
  {
    name: 'Space converts, Enter commits, BS, Tab and Esc',
    steps: [insert('kanji'), bar('Space'), bar('Space'), bar('Enter'), insert('ka'), bar('Esc'),
      bar('F10'), insert('ab'), bar('BS'), bar('Tab'), bar('Enter')],
    tokens: [{ text: 'kanji' }, 'Space', 'Space', 'Enter', { text: 'ka' }, 'Esc', 'F10',
      { text: 'ab' }, 'BS', 'Tab', 'Enter'],
  },
  {
    // Find looks for the guide's "F1" after the cursor.
    name: "Undo, Redo and Find, and the field's own undo and redo",
    steps: [bar('F10'), insert('abc'), bar('C-z'), bar('C-y'), history('historyUndo'),
      history('historyRedo'), bar('Ctrl', 0), bar('C-z'), bar('C-f'), insert('F1'), bar('Enter'),
      insert('x')],
    tokens: ['F10', { text: 'abc' }, 'C-z', 'C-y', 'C-z', 'C-y', 'C-z', 'C-f', { text: 'F1' }, 'Enter',
      { text: 'x' }],
  },
  {
    name: 'F4 to F9 while composing',
    steps: [bar('F4'), insert('kana'), bar('F7'), bar('Enter'), insert('abc'), bar('F8'), bar('F9'),
      bar('F5'), bar('F6'), bar('Enter')],
    tokens: ['F4', { text: 'kana' }, 'F7', 'Enter', { text: 'abc' }, 'F8', 'F9', 'F5', 'F6', 'Enter'],
  },
];

for (const c of buttons) {
  test(`key bar: ${c.name}`, async () => {
    const { page, cdp, context, errors } = await openPhone();
    try {
      await run(page, cdp, c.steps);
      assert.equal(await focused(page), 'soft-input');
      await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), c.tokens));
      assert.equal(await page.$eval('#keybar button[data-key="Ctrl"]', (b) => b.getAttribute('aria-pressed')), 'false');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('key bar: F3 ends the editor', async () => {
  const { page, context } = await openPhone();
  try {
    await page.tap('#keybar button[data-key="F3"]');
    await web.waitForState(page, 'ended', 1);
  } finally {
    await context.close();
  }
});

test('with a mouse, a click on the screen focuses the field and a drag or a double click does not', async () => {
  const { page, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const box = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    const y = box.top + box.height * 0.15;  // the guide's second row
    await page.mouse.click(box.left + 100, y);
    assert.equal(await focused(page), 'soft-input');
    await page.mouse.click(box.left + 100, y, { clickCount: 2 });
    assert.notEqual(await focused(page), 'soft-input', 'a double click selects, it does not focus');
    assert.equal(await selectedText(page), 'Japanese');
    await page.mouse.move(box.left + 20, y);
    await page.mouse.down();
    await page.mouse.move(box.left + 200, y, { steps: 8 });
    await page.mouse.up();
    assert.notEqual(await focused(page), 'soft-input', 'a drag selects, it does not focus');
    assert.match(await selectedText(page), /Japanese text editor/);
    // A click on the selection is a click again.
    await page.mouse.click(box.left + 100, y);
    assert.equal(await focused(page), 'soft-input');
  } finally {
    await context.close();
  }
});

test('a hardware keyboard types each key once while the field has the focus', async () => {
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await page.click('#screen');
    assert.equal(await focused(page), 'soft-input');
    const tokens = [{ text: 'kanji' }, 'Space', 'Enter', 'F10', { text: 'Ab c' }, 'BS', 'Enter', 'Tab', { text: 'd' }];
    await web.typeKeys(page, cdp, web.keysOfTokens(tokens));
    assert.equal(await fieldValue(page), '');
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), tokens));
    // The key bar is behind its button on a screen with a fine pointer.
    assert.equal(await page.$eval('#keybar', (b) => b.hidden), true);
    await page.click('#keybar-button');
    assert.equal(await page.$eval('#keybar', (b) => b.hidden), false);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
