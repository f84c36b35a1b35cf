// After one visit the site opens and runs without the network: its service
// worker keeps its files. Only where there is a site: not the single file,
// which carries the program inside it and is opened from disk.
'use strict';
if ('serviceWorker' in navigator && !window.tumblixWasm && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}
