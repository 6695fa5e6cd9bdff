// Lets the page load without a network after its first visit: its own files are cached when the
// worker installs, and each request is answered by the server when it can be, so a new build is
// seen at once, and from the cache when it cannot.
const cacheName = "schemastruct-page";
const files = ["./", "page.js", "page.css", "worker.js", "schemastruct.wasm", "LICENSES.txt"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    fetch(request).then(
      (response) => {
        if (response.ok && response.type === "basic") {
          const copy = response.clone();
          event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request.mode === "navigate" ? "./" : request, copy)));
        }
        return response;
      },
      async (err) => {
        const cache = await caches.open(cacheName);
        const found = await cache.match(request.mode === "navigate" ? "./" : request, { ignoreSearch: request.mode === "navigate" });
        if (found) return found;
        throw err;
      },
    ),
  );
});
