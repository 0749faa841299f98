// The hardware keyboard's keys, forwarded to the editor as they come: the
// program turns them into BIOS keys (web_keys.cpp). The page keeps only
// the keys of its own and of the browser.
'use strict';

(function () {
  // The keys that never reach the editor: the modifiers themselves, and the
  // browser's own F11 and F12.
  const passedKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
    'NumLock', 'ScrollLock', 'F11', 'F12']);

  function held(event, name) {
    return !!(event.getModifierState && event.getModifierState(name));
  }

  // Apple's undo and redo, Cmd+Z and Cmd+Shift+Z, are the editor's Ctrl+Z
  // and Ctrl+Y. The Z goes by the letter on the key, as Ctrl+letter does,
  // and by its place where the layout's key is no Latin letter.
  function appleUndoKey(event) {
    if (!event.metaKey || event.ctrlKey || event.altKey) return null;
    const latin = event.key.length === 1 && /[a-z]/i.test(event.key);
    const z = latin ? event.key.toLowerCase() === 'z' : event.code === 'KeyZ';
    if (!z) return null;
    return event.shiftKey ? { key: 'y', code: 'KeyY' } : { key: 'z', code: 'KeyZ' };
  }

  document.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229) return;
    if (tavScreenText.isCopyOfSelection(event)) return;  // the browser copies it
    if (tavClipboard.isPasteKey(event)) return;  // the browser pastes it (clipboard.js)
    if (event.altKey && !event.ctrlKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) tavMonitor.toggleFullScreen();
      return;
    }
    const undo = appleUndoKey(event);
    if (undo) {
      if (!tavPage.running()) return;
      event.preventDefault();
      tavPage.deliver({ ...undo, shift: false, ctrl: true, alt: false, altGraph: false,
        capsLock: false, numLock: false, time: performance.now(), stamp: event.timeStamp });
      return;
    }
    if (passedKeys.has(event.key) || event.metaKey) return;
    if (!tavPage.running()) return;
    event.preventDefault();
    // time: when the page got the event; stamp: when the browser made it.
    tavPage.deliver({ key: event.key, code: event.code, shift: event.shiftKey,
      ctrl: event.ctrlKey, alt: event.altKey, altGraph: held(event, 'AltGraph'),
      capsLock: held(event, 'CapsLock'), numLock: held(event, 'NumLock'),
      time: performance.now(), stamp: event.timeStamp });
  });
})();
