// Keeps the game playable offline. Every file of one build is cached together under that build's
// version, each checked against its digest, so a page never runs a new script with an old wasm.
// A new build's worker fills its own cache beside the old one and takes over at the next start,
// once no page of the old one is open; then the old cache goes whole.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'monster-meadow-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) =>
        // Past the HTTP cache, and refused unless it is this build's own file.
        fetch(new Request(file.name, { cache: 'no-store', integrity: file.integrity })).then((response) => {
            if (!response.ok) throw new Error(file.name + ': ' + response.status);
            return cache.put(file.name, response);
        })))));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('monster-meadow-') && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== location.origin) return;
    // The page's address carries the options (?frames=...), which do not change the page itself.
    const scope = new URL(self.registration.scope);
    const name = url.pathname === scope.pathname ? 'index.html' : url.pathname.slice(scope.pathname.length);
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(name))
        .then((cached) => cached || fetch(event.request)));
});
