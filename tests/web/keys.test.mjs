// Keys as the browser reports them on other layouts type what those layouts
// print: the canvas after them equals the script host's screen after the
// same characters typed on a US keyboard. The Japanese keyboard's own keys
// act as the editor's keys that do the same, and the browser's own action
// is prevented for every key the editor takes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';

const site = web.useSiteAndBrowser();

const k = web.webKey;
const shift = { shift: true };
const none = { none: true };  // types nothing

// AltGr characters come as the character alone, as Chromium on Linux
// reports them.
const layouts = [
  {
    name: 'German',
    keys: [k('z', 'KeyY'), k('y', 'KeyZ'), k('/', 'Digit7', shift), k('@', 'KeyQ'),
      k('-', 'Slash'), k('#', 'Backslash'), k('ö', 'Semicolon', none), k('Dead', 'Equal', none),
      k('ß', 'Minus', none), k('+', 'BracketRight'), k('"', 'Digit2', shift),
      k('<', 'IntlBackslash')],
    prints: 'zy/@-#+"<',
  },
  {
    name: 'French',
    keys: [k('a', 'KeyQ'), k('z', 'KeyW'), k('&', 'Digit1'), k('é', 'Digit2', none),
      k('"', 'Digit3'), k("'", 'Digit4'), k('(', 'Digit5'), k('-', 'Digit6'),
      k('1', 'Digit1', shift), k(',', 'KeyM'), k('m', 'Semicolon'), k('@', 'Digit0'),
      k('Q', 'KeyA', shift)],
    prints: 'az&"\'(-1,m@Q',
  },
  {
    name: 'Japanese',
    keys: [k('@', 'BracketLeft'), k('"', 'Digit2', shift), k('^', 'Equal'), k(':', 'Quote'),
      k('\\', 'IntlRo'), k('_', 'IntlRo', shift), k('¥', 'IntlYen'), k('[', 'BracketRight'),
      k("'", 'Digit7', shift), k('*', 'Quote', shift)],
    prints: '@"^:\\_\\[\'*',
  },
];

for (const layout of layouts) {
  test(`a ${layout.name} layout types what it prints`, async () => {
    const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
    try {
      await web.waitForState(page, 'waiting', 0);
      await web.typeKeys(page, cdp, [...web.keysOfTokens(['F10']), ...layout.keys]);
      const canvas = await web.canvasBits(page);
      const expected = web.scriptHostScreen('GUIDE.TXT', web.guideBytes(),
        ['F10', { text: layout.prints }]);
      assert.equal(web.screenDifference(canvas, expected), null);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('the Japanese keys switch, convert and give katakana; Ctrl+letter goes by the letter', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const zenkaku = k('Zenkaku', 'Backquote');
    const keys = [
      zenkaku, ...web.keysOfTokens([{ text: 'ai' }]),            // 半角/全角: direct input
      k('Hiragana', 'KanaMode'), ...web.keysOfTokens([{ text: 'kana' }]),  // カタカナ/ひらがな: kana again
      k('NonConvert', 'NonConvert'), ...web.keysOfTokens(['Enter']),       // 無変換: katakana
      ...web.keysOfTokens([{ text: 'kanji' }]), k('Convert', 'Convert'),    // 変換: convert
      ...web.keysOfTokens(['Enter', 'Down']),
      k('d', 'KeyH', { ctrl: true }),                            // Ctrl+D on a Dvorak layout
    ];
    await web.typeKeys(page, cdp, keys);
    const canvas = await web.canvasBits(page);
    const expected = web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), ['F10', { text: 'ai' },
      'F10', { text: 'kana' }, 'F7', 'Enter', { text: 'kanji' }, 'Space', 'Enter', 'Down', 'C-d']);
    assert.equal(web.screenDifference(canvas, expected), null);
  } finally {
    await context.close();
  }
});

test("the browser's own action is prevented for the editor's keys, not for the browser's", async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    await page.evaluate(() => {
      window.seenKeys = [];
      window.addEventListener('keydown', (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
    });
    // A key the system's input method is composing with is not the editor's.
    await page.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown',
      { key: 'a', code: 'KeyA', isComposing: true, bubbles: true, cancelable: true })));
    // The browser's undo, redo, find and reload are the editor's keys; of the
    // Command key's only Apple's undo and redo.
    await web.typeKeys(page, cdp, [
      ...web.keysOfTokens(['F1', 'Esc', 'Tab', 'BS', 'C-d', 'F10', { text: ' ' }, 'Up',
        'C-z', 'C-y', 'Del', 'F5', 'C-f', 'Esc']),
      k('z', 'KeyZ', { meta: true }), k('z', 'KeyZ', { meta: true, shift: true }),
      k('a', 'KeyA', { meta: true, none: true }),
      k('F12', 'F12', none), k('Shift', 'ShiftLeft', { shift: true, none: true }),
      ...web.keysOfTokens(['F10']),
    ]);
    assert.deepEqual(await page.evaluate(() => window.seenKeys), [
      ['a', false], ['F1', true], ['Escape', true], ['Tab', true], ['Backspace', true], ['d', true],
      ['F10', true], [' ', true], ['ArrowUp', true],
      ['z', true], ['y', true], ['Delete', true], ['F5', true], ['f', true], ['Escape', true],
      ['z', true], ['z', true], ['a', false],
      ['F12', false], ['Shift', false], ['F10', true],
    ]);
  } finally {
    await context.close();
  }
});

// Undo and redo from the keyboard, Ctrl's and Apple's: the canvas after
// them is the script host's after C-z and C-y, and the undo took the typing
// back.
test('Ctrl+Z and Cmd+Z undo, Ctrl+Y and Cmd+Shift+Z redo, Delete deletes forward', async () => {
  const { page, cdp, context, errors } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const typing = ['F10', { text: 'undo me' }];
    const script = (...tokens) => web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), [...typing, ...tokens]);
    await web.typeKeys(page, cdp, web.keysOfTokens(typing));
    const typed = await web.canvasBits(page);
    await web.typeKeys(page, cdp, web.keysOfTokens(['C-z']));
    const undone = await web.canvasBits(page);
    assert.equal(web.screenDifference(undone, script('C-z')), null);
    assert.notEqual(web.screenDifference(undone, typed), null, 'Ctrl+Z changed the screen');
    await web.typeKeys(page, cdp, web.keysOfTokens(['C-y']));
    assert.equal(web.screenDifference(await web.canvasBits(page), typed), null, 'Ctrl+Y redid it');
    await web.typeKeys(page, cdp, [k('z', 'KeyZ', { meta: true })]);
    assert.equal(web.screenDifference(await web.canvasBits(page), undone), null, 'Cmd+Z undid it');
    await web.typeKeys(page, cdp, [k('z', 'KeyZ', { meta: true, shift: true })]);
    assert.equal(web.screenDifference(await web.canvasBits(page), typed), null, 'Cmd+Shift+Z redid it');
    await web.typeKeys(page, cdp, web.keysOfTokens(['Home', 'Del', 'Del']));
    assert.equal(web.screenDifference(await web.canvasBits(page), script('C-z', 'C-y', 'C-z', 'C-y',
      'Home', 'Del', 'Del')), null);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('Alt+Enter switches full screen and is no key of the editor', async () => {
  const { page, cdp, context } = await web.openPage(site.chromium.browser, site.server.url);
  try {
    await web.waitForState(page, 'waiting', 0);
    const full = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await web.sendKey(cdp, k('Enter', 'Enter', { alt: true }));
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    assert.equal(await full(), 'monitor');
    await web.sendKey(cdp, k('Enter', 'Enter', { alt: true }));
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    await web.typeKeys(page, cdp, web.keysOfTokens(['F1']));
    assert.equal(await web.keysTaken(page), 1);
  } finally {
    await context.close();
  }
});
