// The page's service worker: every file of one build in one cache named after the build's
// version, so that the game starts and plays with the network off after one visit.
// web-app-files.sh writes the version (a hash of the build's files) and the files with their
// hashes below (every name but the page's own carries its content's hash); a new build is a
// new worker, which fills its own cache, checking each file against its hash, takes over,
// and deletes the caches of every other version. A file that does not match (the server half way through an update) fails the
// install: the worker before stays, whole, and the next visit tries again.
'use strict';

const VERSION = '@VORLIX_VERSION@';
const FILES = @VORLIX_FILES@;
const PREFIX = 'vorlix-';
const CACHE = PREFIX + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// `name` through the browser's HTTP cache as `mode` says: the response when it is this
// build's file, null when it is another's.
async function fetchChecked(name, sha256, mode) {
  const response = await fetch(new Request(name, {cache: mode}));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return digest === sha256 ? response : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const {name, sha256} of FILES) {
      // What the page downloaded is in the browser's HTTP cache (the worker installs once the
      // game has started): taken from there, not downloaded again. Whatever that cache holds
      // is checked against the build's hash, and a file of another build (an older page kept
      // there) is fetched from the server after all.
      let response = await fetchChecked(name, sha256, 'force-cache');
      if (!response) response = await fetchChecked(name, sha256, 'reload');
      if (!response) throw new Error(`${name} is not the file of build ${VERSION}`);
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
