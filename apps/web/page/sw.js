// Keeps the game playable offline: on install it caches every file the page uses (the list
// the build wrote, named after its content), answers from that cache first, and drops the
// caches of older builds when it takes over.
const PREFIX = "lumora-";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const list = await (await fetch("offline.json", { cache: "no-store" })).json();
    const cache = await caches.open(PREFIX + list.version);
    await cache.addAll(list.files);
    await cache.put("offline.json", new Response(JSON.stringify(list)));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    try {
      const list = await (await fetch("offline.json", { cache: "no-store" })).json();
      const names = await caches.keys();
      await Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== PREFIX + list.version)
        .map((n) => caches.delete(n)));
    } catch (e) {
      // Offline: every cache stays until a later visit can tell which one is current.
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const hit = await caches.match(request, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
