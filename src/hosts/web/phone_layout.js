// The page on a phone: the guide folds under its heading, and while a soft
// keyboard is up the screen and the key bar are kept in the part of the
// page that shows: the visual viewport, which the keyboard shrinks, and
// not the layout viewport, which some phones leave as it is (others shrink
// both).
'use strict';

(function () {
  const root = document.documentElement;
  const monitor = document.getElementById('monitor');
  const field = document.getElementById('soft-input');
  const heading = document.querySelector('#guide h2');

  // The phone layout of touch.css.
  const phone = window.matchMedia('(orientation: portrait) and (max-width: 760px)');
  if (heading) {
    const open = () => root.classList.contains('guide-open');
    const setOpen = (value) => {
      root.classList.toggle('guide-open', value);
      if (phone.matches) heading.setAttribute('aria-expanded', value ? 'true' : 'false');
    };
    // A button only where the guide folds.
    const fold = () => {
      if (phone.matches) {
        heading.setAttribute('role', 'button');
        heading.tabIndex = 0;
        heading.setAttribute('aria-expanded', open() ? 'true' : 'false');
      } else {
        heading.removeAttribute('role');
        heading.removeAttribute('tabindex');
        heading.removeAttribute('aria-expanded');
      }
    };
    fold();
    phone.addEventListener('change', fold);
    heading.addEventListener('click', () => { if (phone.matches) setOpen(!open()); });
    heading.addEventListener('keydown', (event) => {
      if (!phone.matches || (event.key !== 'Enter' && event.key !== ' ')) return;
      event.preventDefault();
      event.stopPropagation();
      setOpen(!open());
    });
  }

  window.tavLayout = { spansWidth: () => phone.matches };
  phone.addEventListener('change', () => window.dispatchEvent(new Event('resize')));

  const view = window.visualViewport;
  const keybar = document.getElementById('keybar');
  if (!view || !monitor || !field) return;
  // With the field focused (a soft keyboard up) and the screen or the key
  // bar out of what shows, the top of the screen goes to the top of what
  // shows. Not while the page is zoomed in: that view is the user's.
  function keepInView() {
    if (document.activeElement !== field || view.scale > 1.01) return;
    const last = keybar && !keybar.hidden ? keybar : monitor;
    const top = monitor.getBoundingClientRect().top - view.offsetTop;
    const bottom = last.getBoundingClientRect().bottom - view.offsetTop;
    if (top >= -0.5 && bottom <= view.height + 0.5) return;
    window.scrollBy(0, top);
  }
  view.addEventListener('resize', () => {
    window.dispatchEvent(new Event('resize'));  // the screen's size follows
    keepInView();
  });
  field.addEventListener('focus', () => setTimeout(keepInView, 300));
})();
