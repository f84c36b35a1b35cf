// The program starts loading before the grid's scripts run, so that its
// compilation goes on beside theirs. page.js gives it the page's side
// (settings.page) before the first run; what it prints goes to onOut and
// onErr, which page.js sets too.
'use strict';
window.tumblixModule = (function () {
  const settings = {
    print: (line) => settings.onOut(line),
    printErr: (line) => settings.onErr(line),
  };
  // The single file carries the program inside it.
  if (window.tumblixWasm) settings.wasmBinary = Uint8Array.from(atob(window.tumblixWasm), (c) => c.charCodeAt(0));
  return { settings, ready: createTumblix(settings) };
})();
