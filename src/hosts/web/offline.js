// The page without a network: once the first screen is up, the service
// worker (service_worker.js) is registered, which keeps the site's files
// for the next visits. A page opened from disk (tav-offline.html) has
// everything inside it and no worker.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  const root = document.documentElement;
  function register() {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      console.warn('service worker:', error);
    });
  }
  // Not before the first screen: its files come first.
  if (root.dataset.tav !== 'starting') {
    register();
    return;
  }
  const watch = new MutationObserver(() => {
    if (root.dataset.tav === 'starting') return;
    watch.disconnect();
    register();
  });
  watch.observe(root, { attributes: true, attributeFilter: ['data-tav'] });
})();
