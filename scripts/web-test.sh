#!/usr/bin/env bash
# Builds the web page (scripts/web-build.sh: only what changed) and runs its tests in
# headless Chromium (web/tests/, screenshots in build-web/test/).
#   scripts/web-test.sh                 installs the missing packages first
#   scripts/web-test.sh --if-installed  exits with status 77 (skipped), saying why, where
#                                       Emscripten, npm or Chromium is missing
# One test compares the files the page writes with those of the native program, which it
# runs under tmux: VIREO_BINARY names it (build/vireo when unset); without it that test is
# skipped, saying why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
phase() { printf '=== %s\n' "$*"; }

if [ "${1:-}" = --if-installed ]; then
    missing=()
    for command in emcc node npm; do
        command -v "$command" >/dev/null 2>&1 || missing+=("$command")
    done
    chromium=${VIREO_CHROMIUM:-/usr/bin/chromium}
    [ -x "$chromium" ] || missing+=("$chromium")
    if [ ${#missing[@]} -gt 0 ]; then
        phase "Web tests skipped: ${missing[*]} not installed (scripts/install-deps.sh --web)"
        exit 77
    fi
    scripts/web-build.sh --if-installed
else
    scripts/web-build.sh
fi

phase "Browser tests: web/tests in headless Chromium"
cd web
exec npm test
