// The screen as text: Chromium's accessibility tree holds each row's text
// as the script host's screen shows it after the same keys (read back by
// the same reader), the status row is a polite live region and the help
// screen is read out; the row texts lie over their characters on the
// canvas, a selection over two rows copies their characters, and Ctrl+C
// is the browser's copy only while something on the screen is selected.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as web from './support.mjs';
import * as text from './text_support.mjs';

const site = web.useSiteAndBrowser();

const statusRow = 11;

async function openGuide() {
  const opened = await web.openPage(site.chromium.browser, site.server.url);
  await web.waitForState(opened.page, 'waiting', 0);
  return opened;
}

const cases = [
  { name: 'the guide', tokens: [], status: '【GUIDE.TXT】を開きました' },
  { name: 'Japanese text typed', tokens: [{ text: 'nihongo' }, 'Enter', { text: 'desu' }, 'Enter'],
    row0: 'にほんごですＴＡＶ' },
  { name: 'a prompt', tokens: ['F10', { text: 'x' }, 'F2'] },
  { name: 'a candidate', tokens: [{ text: 'kanji' }, 'Space', 'Space'] },
];

for (const c of cases) {
  test(`the accessibility tree holds the rows the script host shows: ${c.name}`, async () => {
    const { page, cdp, context, errors } = await openGuide();
    try {
      await web.typeKeys(page, cdp, web.keysOfTokens(c.tokens));
      const expected = text.screenTextOf(web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), c.tokens));
      const shown = await text.accessibleScreen(page, cdp);
      assert.deepEqual(shown.rows.map((r) => r.text), expected.rows);
      assert.equal(shown.role, 'region');
      assert.equal(shown.name, 'GUIDE.TXT');
      const cursor = expected.cursor;
      assert.equal(shown.description, cursor
        ? `Cursor at row ${cursor.row + 1}, column ${cursor.column}` : 'No cursor');
      // The reader reads words, not noise.
      if (c.status) assert.equal(expected.rows[statusRow], c.status);
      if (c.row0) assert.ok(expected.rows[0].startsWith(c.row0), expected.rows[0]);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('the status row is read out as it changes; the text rows and the help screen as a whole', async () => {
  const { page, cdp, context } = await openGuide();
  try {
    const status = async () => (await text.accessibleScreen(page, cdp)).rows[statusRow];
    const steps = [
      { tokens: [], shows: '【GUIDE.TXT】を開きました' },
      { tokens: ['F10', { text: 'x' }, 'F2'] },                 // the save prompt
      { tokens: ['Esc', 'F10', { text: 'kanji' }, 'Space'] },  // a candidate
    ];
    const typed = [];
    for (const step of steps) {
      await web.typeKeys(page, cdp, web.keysOfTokens(step.tokens));
      typed.push(...step.tokens);
      const expected = text.screenTextOf(web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), typed));
      const row = await status();
      assert.deepEqual(row, { text: expected.rows[statusRow], live: 'polite' });
      if (step.shows) assert.equal(row.text, step.shows);
    }
    // Only the status row is live: typing in a text row is not read again.
    const shown = await text.accessibleScreen(page, cdp);
    assert.deepEqual(shown.rows.slice(0, statusRow).map((r) => r.live), new Array(statusRow).fill(null));

    // The help screen has no cursor: its rows are read out together.
    await web.typeKeys(page, cdp, web.keysOfTokens(['Esc', 'Esc', 'F1']));
    typed.push('Esc', 'Esc', 'F1');
    const help = text.screenTextOf(web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), typed));
    assert.equal(help.cursor, null);
    const announced = await page.evaluate(() => {
      const a = document.getElementById('screen-announce');
      return { text: a.textContent, live: a.getAttribute('aria-live') };
    });
    assert.deepEqual(announced, {
      text: help.rows.slice(0, statusRow).filter((r) => r.trim() !== '').join('\n'), live: 'polite',
    });
    assert.equal((await status()).text, help.rows[statusRow]);
  } finally {
    await context.close();
  }
});

// Every run of the rows' text is stretched to its cells (just after the
// text is there).
const measured = () => !document.querySelector('#screen-text span.unmeasured');

// Each character's box on the page, in canvas pixels (the canvas scaled to
// 640 x 200), from a range over it.
async function characterBoxes(page, row) {
  return page.evaluate((r) => {
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const element = document.querySelectorAll('#screen-text > *')[r];
    const boxes = [];
    for (const span of element.children) {
      const node = span.firstChild;
      if (!node) continue;  // the empty rest of the row
      for (let i = 0; i < node.length;) {
        const step = node.data.codePointAt(i) > 0xffff ? 2 : 1;
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + step);
        const box = range.getBoundingClientRect();
        boxes.push({
          ch: node.data.slice(i, i + step),
          left: (box.left - canvas.left) * 640 / canvas.width,
          right: (box.right - canvas.left) * 640 / canvas.width,
          top: (box.top - canvas.top) * 200 / canvas.height,
          bottom: (box.bottom - canvas.top) * 200 / canvas.height,
        });
        i += step;
      }
    }
    return boxes;
  }, row);
}

// Where each character of a row's text stands on the canvas, in pixels.
function cellsOfRow(rowText) {
  const cells = [];
  let x = 8;
  for (const ch of rowText) {
    const c = ch.codePointAt(0);
    const wide = !(c < 0x80 || c === 0x21b5 || c === 0xfffd || (c >= 0xff61 && c <= 0xff9f));
    cells.push({ ch, left: x, right: x + (wide ? 16 : 8) });
    x += wide ? 16 : 8;
  }
  return cells;
}

test('the row texts lie over their characters on the canvas, at any size', async () => {
  const { page, cdp, context } = await openGuide();
  try {
    await web.typeKeys(page, cdp, web.keysOfTokens([{ text: 'kana' }, 'Enter', 'F10', { text: ' ab ' }]));
    for (const [width, height] of [[1024, 700], [1400, 1000], [500, 400]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
      await page.waitForFunction(measured);
      for (const row of [0, 1, 7, statusRow]) {
        const rowText = await page.evaluate((r) => document.querySelectorAll('#screen-text > *')[r].textContent, row);
        const want = cellsOfRow(rowText);
        // The row element covers the row's 16 pixel lines, its characters
        // their cells.
        const rowBox = await page.evaluate((r) => {
          const c = document.getElementById('screen').getBoundingClientRect();
          const b = document.querySelectorAll('#screen-text > *')[r].getBoundingClientRect();
          return { top: (b.top - c.top) * 200 / c.height, bottom: (b.bottom - c.top) * 200 / c.height };
        }, row);
        assert.ok(Math.abs(rowBox.top - (4 + 16 * row)) < 0.5 && Math.abs(rowBox.bottom - (20 + 16 * row)) < 0.5,
          `row ${row} covers lines ${rowBox.top}..${rowBox.bottom}`);
        const boxes = await characterBoxes(page, row);
        assert.equal(boxes.length, want.length, `row ${row}`);
        const top = 4 + 16 * row;
        boxes.forEach((box, i) => {
          const where = `row ${row} character ${i} ${JSON.stringify(box.ch)} at ${width}x${height}`;
          assert.equal(box.ch, want[i].ch, where);
          assert.ok(Math.abs(box.left - want[i].left) < 0.5, `${where}: left ${box.left}, not ${want[i].left}`);
          assert.ok(Math.abs(box.right - want[i].right) < 0.5, `${where}: right ${box.right}, not ${want[i].right}`);
          const middle = (box.top + box.bottom) / 2;
          assert.ok(middle > top && middle < top + 16, `${where}: lines ${box.top}..${box.bottom}`);
        });
      }
    }
  } finally {
    await context.close();
  }
});

// The page point (CSS pixels) of canvas pixel (x, y).
async function pagePoint(page, x, y) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('screen').getBoundingClientRect();
    return { x: c.left + px * c.width / 640, y: c.top + py * c.height / 200 };
  }, x, y);
}

// Ctrl+C as a keyboard sends it, with its key code: the browser's own
// copy takes it when the page leaves it alone.
async function pressCtrlC(cdp) {
  const key = { key: 'c', code: 'KeyC', modifiers: 2, windowsVirtualKeyCode: 67 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}

test('a selection over two rows copies their characters; Ctrl+C copies it, not the line', async () => {
  const { page, cdp, context } = await openGuide();
  try {
    const origin = new URL(site.server.url).origin;
    await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await page.waitForFunction(measured);
    const rows = await page.evaluate(() => [...document.querySelectorAll('#screen-text > *')].map((r) => r.textContent));
    // From just inside the left edge of row 3's third character (a
    // full-width one, 16 pixels) to just inside the right edge of row 4's
    // fifth (half-width, 8 pixels).
    const from = await pagePoint(page, 8 + 2 * 16 + 3, 4 + 16 * 3 + 8);
    const to = await pagePoint(page, 8 + 5 * 8 - 2, 4 + 16 * 4 + 8);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.mouse.up();
    const expected = [...rows[3]].slice(2).join('') + '\n' + [...rows[4]].slice(0, 5).join('');
    assert.equal(await page.evaluate(() => window.getSelection().toString()), expected);

    await pressCtrlC(cdp);
    await page.waitForFunction((want) => navigator.clipboard.readText().then((t) => t === want),
      { timeout: 5000 }, expected);
    await web.typeKeys(page, cdp, web.keysOfTokens(['Down']));
    assert.equal(await web.keysTaken(page), 1, 'the editor did not get Ctrl+C');

    // Without a selection Ctrl+C is the editor's line copy, and the
    // browser copies nothing.
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await pressCtrlC(cdp);
    await web.waitForState(page, 'waiting', 2);
    await web.assertCanvasShows(page, web.scriptHostScreen('GUIDE.TXT', web.guideBytes(), ['Down', 'C-c']));
  } finally {
    await context.close();
  }
});

test('a drag past the end of a row selects through its end, over several rows their characters and line ends', async () => {
  const { page, context } = await openGuide();
  try {
    // Rows 1 and 4 are long ASCII runs, whose unstretched text reaches
    // past the row's end on the canvas at these sizes.
    const cases = [
      { name: 'to the right edge of the next row', from: 3, to: 4, x: 638 },
      { name: 'just past the last character', from: 0, to: 1, x: 8 + 43 * 8 + 3 },
      { name: 'over several rows', from: 2, to: 8, x: 638 },
      { name: 'onto an empty row', from: 4, to: 5, x: 400 },
    ];
    for (const [width, height] of [[1024, 700], [500, 400]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
      await page.waitForFunction(measured);
      const rows = await page.evaluate(() => [...document.querySelectorAll('#screen-text > *')].map((r) => r.textContent));
      for (const c of cases) {
        // A press inside the last selection would drag its text instead.
        await page.evaluate(() => window.getSelection().removeAllRanges());
        const from = await pagePoint(page, 8 + 1, 4 + 16 * c.from + 8);
        const to = await pagePoint(page, c.x, 4 + 16 * c.to + 8);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await page.mouse.move(to.x, to.y, { steps: 5 });
        await page.mouse.up();
        const expected = rows.slice(c.from, c.to + 1).join('\n');
        assert.equal(await page.evaluate(() => window.getSelection().toString()), expected,
          `${c.name} at ${width}x${height}`);
      }
    }
    assert.ok((await page.evaluate(() => document.querySelectorAll('#screen-text > *')[1].textContent))
      .endsWith('first steps\u21b5'), 'row 1 is the one measured');
  } finally {
    await context.close();
  }
});
