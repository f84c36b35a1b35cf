// The site's page as one file: its style sheets and scripts inline, the
// program's WebAssembly inside, compressed and in base64, so nothing is
// fetched from disk.
// Its Content-Security-Policy allows exactly those scripts and styles, by
// their hashes, and no connections at all.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const site = process.argv[2];
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
// Inside a script element, "</script" would end it early.
const inline = (text) => text.replace(/<\/script/gi, '<\\/script');
const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const scripts = [], styles = [];
const script = (text) => {
  scripts.push(hash(text));
  return `<script>${text}</script>`;
};

// The program comes inside the file, not beside it.
let page = read('index.html').replace(/<link rel="preload"[^>]*>\n/, '');
// Opened from disk, it has no site to install or keep offline.
page = page.replace(/<link rel="manifest"[^>]*>\n/, '');
page = page.replace(/<link rel="icon" href="([^"]+)">/g, (_, name) =>
  `<link rel="icon" href="data:image/svg+xml;base64,${fs.readFileSync(path.join(site, name)).toString('base64')}">`);
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => {
  const text = `\n${read(name)}`;
  styles.push(hash(text));
  return `<style>${text}</style>`;
});
page = page.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
  let inlined = script(`\n${inline(read(name))}\n`);
  if (name === 'tumblix.js') {
    const wasm = zlib.gzipSync(fs.readFileSync(path.join(site, 'tumblix.wasm')), { level: 9 }).toString('base64');
    inlined = script(`window.tumblixWasm = "${wasm}";`) + '\n' + inlined;
  }
  return inlined;
});
const policy = `default-src 'none'; script-src ${scripts.join(' ')} 'wasm-unsafe-eval'; ` +
               `style-src ${styles.join(' ')}; img-src data:`;
page = page.replace(/(<meta http-equiv="Content-Security-Policy" content=")[^"]*/, (_, start) => start + policy);
process.stdout.write(page);
