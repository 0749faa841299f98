// Typing from a soft keyboard. Tapping or clicking the screen focuses the
// text field over it (#soft-input), which raises a phone's keyboard. Such
// keyboards do not send keys: Android's report every key as keyCode 229 and
// put their text into the field, often as a word being composed that they
// revise, or replace from their suggestions. So the field is read, not its
// keys: whatever its text became since the last look, the editor is sent
// the difference (Backspaces for what went, then the characters that
// came), and once no word is being composed the field is emptied, so that
// it never grows and nothing is typed twice. Keys a hardware keyboard
// types never reach the field: the page's keydown handler takes them and
// prevents their default.
'use strict';

(function () {
  const monitor = document.getElementById('monitor');
  const field = document.getElementById('soft-input');
  if (!monitor || !field) return;

  let sent = [];          // the field's characters the editor has been sent
  let composing = false;  // a word is being composed in the field

  // The characters the editor has a one-byte code for (as the web host's
  // keys take them), and the line break and tab.
  function typeable(ch) {
    const c = ch.codePointAt(0);
    return (c >= 0x20 && c <= 0x7e) || c === 0x0a || c === 0x0d || c === 0x09 ||
        c === 0xa5 || c === 0x203e || (c >= 0xff61 && c <= 0xff9f);
  }

  // The Ctrl that the key bar holds for the next key.
  function takeCtrl() {
    const bar = window.tavKeybar;
    return !!(bar && bar.takeCtrl());
  }

  function deliver(key, code, ctrl = takeCtrl()) {
    const page = window.tavPage;
    if (!page || !page.deliver) return;
    page.deliver({ key, code, ctrl, time: performance.now() });
  }

  function typeCharacter(ch) {
    if (ch === '\n' || ch === '\r') deliver('Enter', 'Enter');
    else if (ch === '\t') deliver('Tab', 'Tab');
    else deliver(ch, '');  // no place: typed as on a US keyboard
  }

  // Sends what changed in the field since the last look.
  function follow() {
    const now = Array.from(field.value).filter(typeable);
    let same = 0;
    while (same < now.length && same < sent.length && now[same] === sent[same]) same++;
    for (let i = sent.length; i > same; i--) deliver('Backspace', 'Backspace');
    for (let i = same; i < now.length; i++) typeCharacter(now[i]);
    sent = now;
    if (!composing) clear();
  }

  function clear() {
    if (field.value !== '') field.value = '';
    sent = [];
  }

  field.addEventListener('beforeinput', (event) => {
    switch (event.inputType) {
      case 'insertLineBreak':
      case 'insertParagraph':
        event.preventDefault();
        follow();
        deliver('Enter', 'Enter');
        break;
      case 'deleteContentBackward':
        // Nothing in the field to take it back from: it is the editor's.
        if (field.value === '') {
          event.preventDefault();
          deliver('Backspace', 'Backspace');
        }
        break;
      case 'historyUndo':
      case 'historyRedo':
        // The field's own undo (a keyboard's undo key, the system's undo
        // gesture) would bring back text the editor has already taken:
        // it is the editor's undo and redo instead.
        event.preventDefault();
        takeCtrl();  // a Ctrl held on the key bar goes with it
        if (event.inputType === 'historyUndo') deliver('z', 'KeyZ', true);
        else deliver('y', 'KeyY', true);
        break;
      case 'insertFromPaste':
      case 'insertFromDrop':
        // Pasting is the page's paste handler's, not typing.
        event.preventDefault();
        break;
      default:
        break;
    }
  });
  field.addEventListener('input', follow);
  field.addEventListener('compositionstart', () => { composing = true; });
  field.addEventListener('compositionend', () => {
    composing = false;
    follow();
  });
  field.addEventListener('blur', () => {
    composing = false;
    clear();
  });

  // A tap or a click on the screen focuses the field; a drag or a double
  // click there selects the screen's text instead (focusing the field would
  // undo that selection).
  let down = null;
  monitor.addEventListener('pointerdown', (event) => {
    down = { x: event.clientX, y: event.clientY };
  });
  monitor.addEventListener('click', (event) => {
    if (event.target.closest('button, a, input, #ended-panel')) return;
    const moved = down && Math.hypot(event.clientX - down.x, event.clientY - down.y) > 4;
    down = null;
    if (moved || event.detail > 1) return;
    field.focus({ preventScroll: true });
  });

  window.tavSoftKeyboard = { field, focus: () => field.focus({ preventScroll: true }) };
})();
