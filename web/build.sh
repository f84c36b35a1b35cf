#!/usr/bin/env bash
# The page: the program built for WebAssembly (Debian's emscripten), the
# page's own files and xterm.js (npm ci) in build-web/site/, and all of it in
# the one file build-web/tumblix.html that works opened from disk. Run from
# the repository's root.
set -euo pipefail
[ -f web/build.sh ] || { echo "web/build.sh: run it from the repository's root" >&2; exit 2; }
# emscripten's own tools find their node modules there under any node.
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build-web/wasm -DTUMBLIX_WERROR="${TUMBLIX_WERROR:-OFF}" > /dev/null
cmake --build build-web/wasm -j2 --target tumblix
(cd web && npm ci --no-audit --no-fund --loglevel=error)

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/start.js web/page.js web/page.css web/texts.js packaging/tumblix.svg build-web/wasm/tumblix.js build-web/wasm/tumblix.wasm "$site"/
cp web/node_modules/@xterm/xterm/css/xterm.css "$site"/
# Without their source-map lines: the maps are not shipped.
for lib in web/node_modules/@xterm/xterm/lib/xterm.js web/node_modules/@xterm/addon-webgl/lib/addon-webgl.js; do
  grep -v '^//# sourceMappingURL=' "$lib" > "$site/$(basename "$lib")"
done
node web/single.js "$site" > build-web/tumblix.html
echo "web: $site/index.html and build-web/tumblix.html"
