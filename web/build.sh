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
# The QR library of the Lesson link, pinned in web/package-lock.json.
(cd web && npm ci --no-audit --no-fund --loglevel=error)

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/manifest.webmanifest packaging/tumblix.svg build-web/wasm/tumblix.wasm "$site"/
cat web/page.css web/tools.css > "$site/page.css"
# The scripts minified: the program's glue with the start that sets it
# compiling before the page's own scripts are read, and those as one file,
# so that a visit fetches two; the QR library only when it is asked for.
terser build-web/wasm/tumblix.js web/start.js --compress --mangle --output "$site/tumblix.js"
terser web/texts.js web/draw.js web/reader.js web/page.js web/tools.js web/offline.js \
  --compress --mangle --output "$site/page.js"
terser web/node_modules/qrcode-generator/dist/qrcode.mjs --module --compress --mangle --output "$site/qrcode.js"
# The service worker keeps what a first visit loads, in a cache named by a
# hash of every file, so a new build replaces the old files.
kept=$(cd "$site" && ls | grep -vx 'qrcode.js' | sed 's/.*/"&"/' | paste -sd,)
build=$(cd "$site" && cat $(ls) | sha256sum | cut -c1-16)
{ echo "const build = '$build', files = ['./', $kept];"; cat web/sw.js; } > "$site/sw.js"
node web/single.js "$site" > build-web/tumblix.html
echo "web: $site/index.html and build-web/tumblix.html"
