// The program starts loading before the page's scripts run, so that its
// compilation goes on beside theirs. page.js gives it the page's side
// (settings.page) before the first run; what it prints goes to onOut and
// onErr, which page.js sets too. Without its file, or without WebAssembly,
// there is no module, and page.js says so.
'use strict';
window.tumblixModule = (function () {
  if (typeof createTumblix !== 'function' || typeof WebAssembly !== 'object') return null;
  const settings = {
    print: (line) => settings.onOut(line),
    printErr: (line) => settings.onErr(line),
  };
  // The single file carries the program inside it.
  if (window.tumblixWasm) settings.wasmBinary = Uint8Array.from(atob(window.tumblixWasm), (c) => c.charCodeAt(0));
  return { settings, ready: createTumblix(settings) };
})();
