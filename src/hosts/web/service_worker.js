// The page's service worker: it keeps the site's files so that a later
// visit opens without a network (the documents and the dictionary's
// learning are in the page's own storage already). The build writes the
// list below: every file of the site with its SHA-256, and the build's
// name made of them. One build's files are kept in one cache: a new build
// is fetched whole and checked file by file before it is used, and only
// once no page of the old build is open does it take over and the old
// cache go, so a page never gets files of two builds.
'use strict';

const site = { build: 'unbuilt', files: {} };  // written by the build

const cachePrefix = 'tav-site-';
const cacheName = cachePrefix + site.build;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build has it: from the browser's HTTP cache if that
// holds this build's bytes, else from the server; an error when neither
// has them (the server already serves another build, say).
async function fetchChecked(name) {
  let last = null;
  for (const cache of ['default', 'reload']) {
    const response = await fetch(name, { cache });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) === site.files[name]) {
      return new Response(bytes, {
        headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' },
      });
    }
    last = `${name}: not the bytes of build ${site.build}`;
  }
  throw new Error(last);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(Object.keys(site.files).map(async (name) => {
        await cache.put(name, await fetchChecked(name));
      }));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(site.files, name)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(cacheName)).match(name);
    return kept || fetch(request);
  })());
});
