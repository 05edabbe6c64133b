// The page's service worker, where the page is served over http(s): it keeps
// the page, its manifest and its icon, so that the page opens without the
// server. Each request goes to the server first, so that a new page replaces
// the one kept; only when the server cannot be reached is the kept one used.
'use strict';

const KEPT = 'sinevane-v1';
// The page for a window of its own, the page that other pages may frame, and
// what installing the page needs.
const FILES = ['./', './?embed', 'sinevane.webmanifest', 'sinevane.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== KEPT).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Where a request's answer is kept: the page under one of its two names,
// whichever path asked for it; anything else under its own address.
function keptAs(request) {
  const url = new URL(request.url);
  const page = request.mode === 'navigate' || url.pathname.endsWith('/') || url.pathname.endsWith('/sinevane.html');
  if (!page) return new URL(url.pathname, self.registration.scope).href;
  return new URL(url.searchParams.has('embed') ? './?embed' : './', self.registration.scope).href;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const key = keptAs(request);
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(KEPT).then((cache) => cache.put(key, copy)));
    }
    return response;
  }, () => caches.open(KEPT).then((cache) => cache.match(key)).then((kept) => kept || Response.error())));
});
