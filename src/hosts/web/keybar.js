// The key bar: the keys a soft keyboard lacks, as buttons under the screen
// (#keybar, one <button data-key="NAME"> each, NAME the key script's
// token). It shows on a touch screen and behind the #keybar-button
// elsewhere. Ctrl holds for the next key, from the bar or the soft
// keyboard. A press never takes the focus, so a soft keyboard stays up.
'use strict';

(function () {
  const bar = document.getElementById('keybar');
  const toggle = document.getElementById('keybar-button');
  if (!bar) return;

  // [token, label, accessible name, KeyboardEvent key, KeyboardEvent code,
  //  with Ctrl]
  const keys = [
    ['Esc', 'Esc', 'Escape', 'Escape', 'Escape'],
    ['Tab', 'Tab', 'Tab', 'Tab', 'Tab'],
    ['Ctrl', 'Ctrl', 'Control, for the next key', null, null],
    ['Home', 'Home', 'Home', 'Home', 'Home'],
    ['End', 'End', 'End', 'End', 'End'],
    ['PgUp', 'PgUp', 'Page up', 'PageUp', 'PageUp'],
    ['PgDn', 'PgDn', 'Page down', 'PageDown', 'PageDown'],
    ['Up', '↑', 'Up arrow', 'ArrowUp', 'ArrowUp'],
    ['Left', '←', 'Left arrow', 'ArrowLeft', 'ArrowLeft'],
    ['Down', '↓', 'Down arrow', 'ArrowDown', 'ArrowDown'],
    ['Right', '→', 'Right arrow', 'ArrowRight', 'ArrowRight'],
    ['BS', 'BS', 'Backspace', 'Backspace', 'Backspace'],
    ['Space', 'Space', 'Space (converts)', ' ', 'Space'],
    ['Enter', 'Enter', 'Enter', 'Enter', 'Enter'],
    ['C-z', 'Undo', 'Undo (Ctrl+Z)', 'z', 'KeyZ', true],
    ['C-y', 'Redo', 'Redo (Ctrl+Y)', 'y', 'KeyY', true],
    ['C-f', 'Find', 'Find (Ctrl+F; F5 finds again)', 'f', 'KeyF', true],
  ];
  for (let n = 1; n <= 10; n++) keys.push(['F' + n, 'F' + n, 'F' + n, 'F' + n, 'F' + n]);

  let ctrlButton = null;
  let ctrlHeld = false;
  function holdCtrl(held) {
    ctrlHeld = held;
    if (ctrlButton) ctrlButton.setAttribute('aria-pressed', held ? 'true' : 'false');
  }

  for (const [token, label, name, key, code, withCtrl] of keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = token;
    button.textContent = label;
    button.setAttribute('aria-label', name);
    button.title = name;
    if (token === 'Ctrl') {
      ctrlButton = button;
      button.setAttribute('aria-pressed', 'false');
    }
    // Pressing a button would move the focus to it (and a soft keyboard
    // would close): the press is the bar's, the focus stays.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (token === 'Ctrl') {
        holdCtrl(!ctrlHeld);
        return;
      }
      const ctrl = takeCtrl() || !!withCtrl;
      const page = window.tavPage;
      if (page && page.deliver) page.deliver({ key, code, ctrl, time: performance.now() });
    });
    bar.appendChild(button);
  }

  function takeCtrl() {
    const held = ctrlHeld;
    if (held) holdCtrl(false);
    return held;
  }

  // Shown on a touch screen; elsewhere behind the button.
  const coarse = window.matchMedia('(pointer: coarse)');
  function show(shown) {
    bar.hidden = !shown;
    if (toggle) toggle.setAttribute('aria-expanded', shown ? 'true' : 'false');
    window.dispatchEvent(new Event('resize'));  // the screen's size follows
  }
  show(coarse.matches);
  coarse.addEventListener('change', () => show(coarse.matches));
  if (toggle) {
    toggle.addEventListener('mousedown', (event) => event.preventDefault());
    toggle.addEventListener('click', () => show(bar.hidden));
  }

  window.tavKeybar = { takeCtrl };
})();
