// The site's service worker: it keeps the site's files, so after one visit
// the page opens and runs without the network. The build puts before this
// `build` (a hash of the files, naming the cache) and `files` (what the
// first visit keeps); a new build is a new cache, and the old one goes.
// What is fetched later (the QR library) is kept when it is first fetched.
'use strict';
const cacheName = 'tumblix-' + build;

self.addEventListener('install', (event) => {
  // Each file asked of the server again (a file the visit has just loaded
  // comes back unchanged, and is not fetched twice), so a new build's files
  // are the new ones.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // A lesson link is the page with its query: the same file.
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(cacheName).then((cache) =>
    cache.match(request, { ignoreSearch: page }).then((kept) => kept || fetch(request).then((response) => {
      if (response.ok && !page) cache.put(request, response.clone());
      return response;
    }))));
});
