// Rollkick's service worker: keeps every file of one build in a cache named after the build's
// content, so a second visit starts from the cache and plays with the network off. A new build
// has another name: it is cached whole when the browser finds the new worker, and the old
// build's cache is dropped once the new one takes over.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'rollkick-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, so the build's own bytes are what is kept.
    await cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('rollkick-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address may carry parameters (?test); the cached page is the same page.
    const cached = await cache.match(request, {ignoreSearch: true});
    return cached || fetch(request);
  })());
});
