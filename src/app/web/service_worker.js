// The page's service worker: every file of one build in one cache named after the build's
// version, so that the game starts and plays with the network off after one visit.
// web-app-files.sh writes the version (a hash of the build's files) and the files with their
// hashes below; a new build is a new worker, which fills its own cache from the server,
// checking each file against its hash, takes over, and deletes the caches of every other
// version. A file that does not match (the server half way through an update) fails the
// install: the worker before stays, whole, and the next visit tries again.
'use strict';

const VERSION = '@VORLIX_VERSION@';
const FILES = @VORLIX_FILES@;
const PREFIX = 'vorlix-';
const CACHE = PREFIX + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const {name, sha256} of FILES) {
      // From the server, never from the browser's HTTP cache, which may hold an older build.
      const response = await fetch(new Request(name, {cache: 'reload'}));
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
      if (digest !== sha256) throw new Error(`${name} is not the file of build ${VERSION}`);
      await cache.put(name, response);
    }
    // Takes over as soon as its cache is whole (the page then starts again on its files).
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// This build's files from its cache (the page itself for any address in the scope); anything
// else from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = (await cache.match(request, {ignoreSearch: true})) ||
                (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    return hit || fetch(request);
  })());
});
