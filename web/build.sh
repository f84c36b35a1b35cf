#!/usr/bin/env bash
# The page: the program built for WebAssembly (Debian's emscripten) and the
# page's own files, the scripts minified (Debian's terser), in build-web/site/;
# all of it in the one file build-web/tumblix.html that works opened from
# disk. Run from the repository's root.
set -euo pipefail
[ -f web/build.sh ] || { echo "web/build.sh: run it from the repository's root" >&2; exit 2; }
# emscripten's own tools, and terser, find their node modules there under any node.
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build-web/wasm -DTUMBLIX_WERROR="${TUMBLIX_WERROR:-OFF}" > /dev/null
cmake --build build-web/wasm -j2 --target tumblix

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.css packaging/tumblix.svg build-web/wasm/tumblix.wasm "$site"/
# The scripts minified: the program's glue with the start that sets it
# compiling before the page's own scripts are read, and those as one file,
# so that a visit fetches two.
terser build-web/wasm/tumblix.js web/start.js --compress --mangle --output "$site/tumblix.js"
terser web/texts.js web/draw.js web/reader.js web/page.js --compress --mangle --output "$site/page.js"
node web/single.js "$site" > build-web/tumblix.html
echo "web: $site/index.html and build-web/tumblix.html"
