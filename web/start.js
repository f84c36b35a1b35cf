// The program starts loading as soon as its glue is read, before the
// page's own scripts are, so that its compilation goes on beside their
// reading and running (build.sh puts this after the glue, in its file).
// page.js gives it the page's side
// (settings.page) before the first run; what it prints goes to onOut and
// onErr, which page.js sets too. Without its file, without WebAssembly, or
// in the single file without a way to unpack it, there is no module, and
// page.js says so.
'use strict';
window.tumblixModule = (function () {
  if (typeof createTumblix !== 'function' || typeof WebAssembly !== 'object') return null;
  if (window.tumblixWasm && typeof DecompressionStream !== 'function') return null;
  const settings = {
    // Until page.js takes these, what comes is the glue's own (a server's
    // wrong type for the WebAssembly, before it falls back), not the program's.
    onOut() {},
    onErr() {},
    print: (line) => settings.onOut(line),
    printErr: (line) => settings.onErr(line),
  };
  const packed = window.tumblixWasm;
  if (!packed) return { settings, ready: createTumblix(settings) };
  // The single file carries the program inside it, compressed (gzip, then
  // base64), as it is a third of the file even so.
  const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
  const ready = new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
    .then((binary) => createTumblix(Object.assign(settings, { wasmBinary: new Uint8Array(binary) })));
  return { settings, ready };
})();
