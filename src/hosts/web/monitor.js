// The screen's size on the page, and full screen (the button, Alt+Enter).
'use strict';

window.tavMonitor = (function () {
  const canvas = document.getElementById('screen');
  const monitor = document.getElementById('monitor');

  // 4:3 in the space there is, with every one of the 200 lines the same
  // whole number of device pixels high where that fits.
  function fit() {
    const full = document.fullscreenElement === monitor;
    const ratio = window.devicePixelRatio || 1;
    // The space the monitor has without the canvas holding it open.
    canvas.style.width = '0px';
    canvas.style.height = '0px';
    const width = full ? window.innerWidth : monitor.clientWidth;
    const top = monitor.getBoundingClientRect().top;
    // The key bar, when shown, stays in view under the screen.
    const keybar = document.getElementById('keybar');
    const below = keybar && !keybar.hidden ? keybar.offsetHeight : 0;
    const height = full ? window.innerHeight
                        : Math.max(200 / ratio, window.innerHeight - top - 16 - below);
    let h = Math.min(height, width * 3 / 4) * ratio;
    // A phone held upright spans its width instead (phone_layout.js).
    const spanWidth = !full && window.tavLayout && window.tavLayout.spansWidth();
    if (h >= 200 && !spanWidth) h = Math.floor(h / 200) * 200;
    h = h / ratio;
    canvas.style.height = h + 'px';
    canvas.style.width = (h * 4 / 3) + 'px';
    if (full) monitor.style.height = '100vh'; else monitor.style.height = '';
    tavScreenText.place();
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (monitor.requestFullscreen) {
      monitor.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    toggleFullScreen();
    event.currentTarget.blur();
    canvas.focus();
  });

  return { fit, toggleFullScreen };
})();
