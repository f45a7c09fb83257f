#!/usr/bin/env bash
# Builds the emulator as a web page into build-web/: index.html and main.js (web/), the
# emulator compiled to WebAssembly with Emscripten (vireo.js, vireo.wasm, and vireo.data,
# which holds the example ROMs), xterm.js (xterm/) and the example ROMs with their symbol
# files (examples/).
#   scripts/web-build.sh                 installs the missing packages first
#   scripts/web-build.sh --if-installed  skips, saying why, where Emscripten is missing
# The objects are built in build-web-obj/; `scripts/web-serve.sh` serves the site.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
phase() { printf '=== %s\n' "$*"; }

if [ "${1:-}" = --if-installed ]; then
    if ! command -v emcc >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        phase "Web build skipped: Emscripten or npm is not installed (scripts/install-deps.sh --web)"
        exit 0
    fi
else
    phase "Checking the packages the web build needs"
    scripts/install-deps.sh --web
fi

# Emscripten's optimizer needs acorn, which Debian's node-acorn puts in /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

phase "WebAssembly build: configuring and building build-web-obj/ (Emscripten)"
started=$(date +%s)
emcmake cmake -S . -B build-web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_WERROR=ON \
    >/dev/null
cmake --build build-web-obj -j "$jobs"
echo "built in $(($(date +%s) - started)) s"

phase "xterm.js: installing web/node_modules from web/package-lock.json"
if [ ! -f web/node_modules/.package-lock.json ] ||
    [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund)
fi

phase "The site: build-web/"
rm -rf build-web
mkdir -p build-web/xterm build-web/examples
cp web/index.html web/main.js build-web-obj/vireo.js build-web-obj/vireo.wasm \
    build-web-obj/vireo.data build-web/
xterm=web/node_modules/@xterm/xterm
cp "$xterm/lib/xterm.js" "$xterm/css/xterm.css" "$xterm/LICENSE" build-web/xterm/
cp build-web-obj/examples/*.ROM build-web-obj/examples/*.sym build-web/examples/
ls build-web
