// The screen as text beside the canvas, for screen readers and for
// selecting: #screen-text holds one element per screen row (the eleven
// text rows, then the status row) with the characters the web host read
// back from video memory. The row texts lie transparent over the canvas,
// each character stretched to exactly the cells it covers there, so that a
// selection with the mouse or a finger takes the characters under it and
// the browser's copy gives their text. The status row is a polite live
// region: what appears there (announcements, prompts, the composition,
// the candidates) is read out; the text rows are not, so typing does not
// read a row again for every key. A screen without a cursor mark (the help
// screen) is read out whole through #screen-announce.
'use strict';

window.tavScreenText = (function () {
  const rowCount = 12;        // eleven text rows and the status row
  const statusRow = 11;
  const screenWidth = 640;    // pixels of the canvas
  const screenHeight = 200;
  const firstRowLine = 4;     // pixel line where row 0 begins
  const rowLines = 16;        // pixel lines a row
  const firstTextCell = 1;    // cell 0 is the left margin
  const cellPixels = 8;
  const lastCell = screenWidth / cellPixels;  // one past the last cell of a row
  const glyphLines = 14;      // a full-width glyph's height, for the font size

  const canvas = document.getElementById('screen');
  const region = document.getElementById('screen-text');
  const cursorNote = document.getElementById('screen-cursor');
  const announcer = document.getElementById('screen-announce');

  const rows = [];                        // the row elements
  const texts = new Array(rowCount).fill('');
  let cursor = { row: -1, column: 0 };
  let textRowsChanged = false;            // since the last cursor report
  let layoutKey = '';                     // the size the spans were made for
  let cellWidth = 0;                      // CSS pixels of one 8-pixel cell

  for (let r = 0; r < rowCount; r++) {
    const row = document.createElement('div');
    row.className = 'screen-row';
    if (r === statusRow) {
      row.setAttribute('aria-live', 'polite');
      row.setAttribute('aria-atomic', 'true');
    }
    region.appendChild(row);
    rows.push(row);
  }

  // ---- widths ---------------------------------------------------------------------

  // Cells a character of a row's text covers: the web host gives printable
  // ASCII, the end-of-line mark, half-width katakana and U+FFFD (a cell it
  // could not read) for one cell, every other character for two.
  function cellsOf(code) {
    return code < 0x80 || code === 0x21b5 || code === 0xfffd || (code >= 0xff61 && code <= 0xff9f)
      ? 1 : 2;
  }

  // A row's text as runs that are stretched as one: printable ASCII
  // together (a monospaced run), every other character alone, as it may
  // come from another font.
  function runsOf(text) {
    const runs = [];
    let ascii = '';
    for (const ch of text) {
      const code = ch.codePointAt(0);
      if (code >= 0x20 && code < 0x7f) {
        ascii += ch;
        continue;
      }
      if (ascii) runs.push({ text: ascii, cells: ascii.length });
      ascii = '';
      runs.push({ text: ch, cells: cellsOf(code) });
    }
    if (ascii) runs.push({ text: ascii, cells: ascii.length });
    return runs;
  }

  // Natural widths of runs at the current font size, measured together in
  // a hidden element of the same style (one layout for all of them). A run
  // not measured yet gets a span of its cells' width at once, so that the
  // text is there with the canvas; it is measured and stretched in a task
  // of its own just after, as measuring may wait for the system's fonts
  // (the first Japanese characters take a tenth of a second).
  const measurer = document.createElement('div');
  measurer.className = 'screen-row screen-measure';
  measurer.setAttribute('aria-hidden', 'true');
  measurer.lang = region.lang;
  region.parentNode.appendChild(measurer);
  let widths = new Map();
  let unmeasured = new Set();   // run texts waiting to be measured
  let measuring = null;         // the task that will, or null

  function measureSoon() {
    if (measuring === null) measuring = setTimeout(measureWaiting, 0);
  }

  function measureWaiting() {
    measuring = null;
    const wanted = [...unmeasured];
    unmeasured = new Set();
    if (wanted.length > 0) {
      if (widths.size > 4000) widths = new Map();  // runs of text typed long ago
      const spans = wanted.map((text) => {
        const span = document.createElement('span');
        span.textContent = text;
        return span;
      });
      measurer.replaceChildren(...spans);
      spans.forEach((span, i) => widths.set(wanted[i], span.getBoundingClientRect().width));
      measurer.replaceChildren();
    }
    for (const span of region.querySelectorAll('span.unmeasured')) stretch(span);
  }

  // A run's span drawn at its cells' width: scaled from the left edge, its
  // margin making up the difference in the layout.
  function stretch(span) {
    const natural = widths.get(span.textContent);
    if (natural === undefined) {
      unmeasured.add(span.textContent);
      measureSoon();
      return;
    }
    const target = Number(span.dataset.cells) * cellWidth;
    span.classList.remove('unmeasured');
    if (natural > 0) {
      span.style.width = '';
      span.style.transform = 'scaleX(' + (target / natural) + ')';
      span.style.marginRight = (target - natural) + 'px';
    }
  }

  function spanOf(run) {
    const span = document.createElement('span');
    span.textContent = run.text;
    span.dataset.cells = String(run.cells);
    if (widths.has(run.text)) {
      stretch(span);
    } else {
      span.className = 'unmeasured';
      span.style.width = run.cells * cellWidth + 'px';
      unmeasured.add(run.text);
      measureSoon();
    }
    return span;
  }

  // The rest of a row after its last character: an empty box to the row's
  // right edge, so that a pointer there (a drag that ends past the row's
  // text) stands at the row's end. Without it the browser places such a
  // pointer by the runs' unstretched widths, which reach past their
  // stretched ends, and the selection ended inside the row's text.
  function restOf(cells) {
    const rest = document.createElement('span');
    rest.className = 'row-rest';
    rest.setAttribute('aria-hidden', 'true');
    rest.style.width = Math.max(0, lastCell - cells) * cellWidth + 'px';
    rest.style.height = '100%';
    rest.style.verticalAlign = 'top';
    return rest;
  }

  function fill(rowIndexes) {
    for (const r of rowIndexes) {
      const runs = runsOf(texts[r]);
      const cells = runs.reduce((sum, run) => sum + run.cells, firstTextCell);
      rows[r].replaceChildren(...runs.map(spanOf), restOf(cells));
    }
  }

  // ---- over the canvas ------------------------------------------------------------

  // Puts the region over the canvas as the canvas is now laid out; the
  // spans are made again when its size changed.
  function place() {
    const box = canvas.getBoundingClientRect();
    // No canvas shown (the editor ended, an offer in its place): no text
    // over it either.
    const shown = box.width > 0 && box.height > 0;
    region.style.display = shown ? '' : 'none';
    const holder = region.offsetParent;
    if (!shown || !holder) return;
    // Offsets from the region's containing block, unrounded (offsetLeft is
    // a whole number of pixels, the canvas's place often is not).
    const outer = holder.getBoundingClientRect();
    const left = box.left - outer.left - holder.clientLeft;
    const top = box.top - outer.top - holder.clientTop;
    const width = box.width;
    const height = box.height;
    const x = height / screenHeight;
    const key = [left, top, width, height].join(' ');
    if (key === layoutKey) return;
    layoutKey = key;
    cellWidth = width * cellPixels / screenWidth;
    const rowHeight = rowLines * x;
    Object.assign(region.style, {
      left: left + 'px',
      top: top + 'px',
      width: width + 'px',
      height: height + 'px',
      paddingTop: firstRowLine * x + 'px',
      paddingLeft: firstTextCell * cellWidth + 'px',
      fontSize: glyphLines * x + 'px',
      lineHeight: rowHeight + 'px',
    });
    for (const row of rows) row.style.height = rowHeight + 'px';
    measurer.style.fontSize = region.style.fontSize;
    widths = new Map();
    fill(rows.map((row, r) => r));
  }
  new ResizeObserver(() => place()).observe(canvas);

  // ---- what the web host reports --------------------------------------------------

  // Row `row` now shows `text` (the web host reports only rows that changed).
  function setRow(row, text) {
    if (row < 0 || row >= rowCount || texts[row] === text) return;
    texts[row] = text;
    if (row !== statusRow) textRowsChanged = true;
    if (cellWidth === 0) place();  // later changes of size come through place()
    fill([row]);
  }

  // Ends each report: the cursor mark stands at `column` (in characters,
  // from 1) of screen row `row`, or there is none (row -1).
  function setCursor(row, column) {
    if (row !== cursor.row || column !== cursor.column) {
      if (cursor.row >= 0) rows[cursor.row].removeAttribute('aria-current');
      cursor = { row, column };
      if (row >= 0) {
        rows[row].setAttribute('aria-current', 'location');
        cursorNote.textContent = 'Cursor at row ' + (row + 1) + ', column ' + column;
      } else {
        cursorNote.textContent = 'No cursor';
      }
    }
    // A whole screen without the cursor (the help screen) is read out.
    if (row < 0 && textRowsChanged) {
      announcer.textContent = texts.slice(0, statusRow).filter((t) => t.trim() !== '').join('\n');
    } else if (row >= 0) {
      announcer.textContent = '';
    }
    textRowsChanged = false;
  }

  // The region (and the canvas, the picture of it) is named after the
  // document.
  function setName(name) {
    region.setAttribute('aria-label', name);
    canvas.setAttribute('aria-label', name);
  }

  // ---- copying --------------------------------------------------------------------

  function selectionOnScreen() {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed || selection.rangeCount === 0) return false;
    return region.contains(selection.anchorNode) || region.contains(selection.focusNode);
  }

  // Ctrl+C (or Cmd+C) while something on the screen is selected is the
  // browser's copy, not the editor's line copy.
  function isCopyOfSelection(event) {
    return (event.ctrlKey || event.metaKey) && !event.altKey &&
        (event.key === 'c' || event.key === 'C') && selectionOnScreen();
  }

  return { setRow, setCursor, setName, place, isCopyOfSelection };
})();
