// The site's page as one file: its style sheets and scripts inline, the
// program's WebAssembly inside as base64, so nothing is fetched from disk.
'use strict';
const fs = require('fs');
const path = require('path');

const site = process.argv[2];
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
// Inside a script element, "</script" would end it early.
const inline = (text) => text.replace(/<\/script/gi, '<\\/script');

// The program comes inside the file, not beside it.
let page = read('index.html').replace(/<link rel="preload"[^>]*>\n/, '');
page = page.replace(/<link rel="icon" href="([^"]+)">/g, (_, name) =>
  `<link rel="icon" href="data:image/svg+xml;base64,${fs.readFileSync(path.join(site, name)).toString('base64')}">`);
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => `<style>\n${read(name)}</style>`);
page = page.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
  let script = `<script>\n${inline(read(name))}\n</script>`;
  if (name === 'tumblix.js') {
    const wasm = fs.readFileSync(path.join(site, 'tumblix.wasm')).toString('base64');
    script = `<script>window.tumblixWasm = "${wasm}";</script>\n${script}`;
  }
  return script;
});
process.stdout.write(page);
