// The desktop's clipboard in the page. The browser's paste event (Ctrl+Shift+V,
// Shift+Insert, Paste in the menu of the text field over the screen) pastes
// its text into the editor as one paste, never as typed keys; a line the
// editor copies or cuts (Ctrl+C, Ctrl+D) goes to the browser's clipboard.
// Ctrl+V stays the editor's own line paste.
(function () {
  'use strict';

  // The keys left to the browser, whose paste event follows.
  function isPasteKey(event) {
    if (event.altKey || event.metaKey || !event.shiftKey) return false;
    if (event.ctrlKey) return event.key === 'V' || event.key === 'v';
    return event.key === 'Insert';
  }

  // Taken before the text field below the screen would insert it.
  document.addEventListener('paste', (event) => {
    const data = event.clipboardData;
    event.preventDefault();
    if (window.tavPage) window.tavPage.deliver({ paste: data ? data.getData('text/plain') : '' });
  }, true);

  // Called by the program (web_clipboard.cpp). A browser that refuses the
  // clipboard leaves the copy to the editor alone.
  function copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => {});
    }
  }

  window.tavClipboard = { isPasteKey, copy };
})();
