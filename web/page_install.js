// Served over http(s), the page can be installed and opens offline: its
// manifest and its service worker come from the server beside it. Opened
// from a file, it stays as it always was.
(function () {
  'use strict';
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'sinevane.webmanifest';
  document.head.appendChild(manifest);
  // A server without the worker only leaves the page as it is.
  navigator.serviceWorker.register('sinevane_sw.js').catch(() => {});
})();
