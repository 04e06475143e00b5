// Kestrin's service worker: keeps every file of one release in a cache of
// its own, so the installed page starts with no network.
//
// The release (scripts/release-web.sh) writes the RELEASE line below: the
// version, a build id made from the files' content hashes, and the files.
// Every file but the page itself has its hash in its name, so a cached copy
// never goes stale. A new release is a new worker with a new cache: it
// fills that cache whole before it takes over (a failed download leaves the
// old release in place), then deletes the caches of older releases.
const RELEASE = { version: 'dev', build: 'dev', files: [] };
const PREFIX = 'kestrin-';
const CACHE = `${PREFIX}${RELEASE.version}-${RELEASE.build}`;

self.addEventListener('install', (event) => {
  // Takes over as soon as its cache is full, without waiting for the pages
  // of the old release to close.
  self.skipWaiting();
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The hashed files come from the browser's cache when the page has just
    // downloaded them; the page and the manifest past it, so they are this
    // release's.
    const hashed = (f) => f.startsWith('assets/');
    await cache.addAll(RELEASE.files.map((f) => new Request(f, { cache: hashed(f) ? 'default' : 'reload' })));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page (any query: ?seed=, ?speed=) and the release's files come from
// the cache; anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  const page = request.mode === 'navigate' &&
               (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = page ? await cache.match('index.html') : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
