// After one visit the site opens and runs without the network: its service
// worker keeps its files. Only where there is a site (not from disk).
'use strict';
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}
