#!/usr/bin/env bash
# Sets up, builds and starts the emulator in this terminal:
#   scripts/run.sh [ROM-FILE] [ARGUMENTS...]
# installs the missing packages (scripts/install-deps.sh), configures build/ (Release,
# Ninja) when it is not configured yet, brings build/vireo, build/vireo-asm and the
# examples up to date with the sources (Ninja rebuilds only what changed; the tests are
# left to scripts/test-all.sh), then runs vireo with the arguments as they are
# (scripts/run.sh --help works too), or on the echo example when there are none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
phase() { printf '=== %s\n' "$*"; }

phase "Checking the packages the build needs"
"$root/scripts/install-deps.sh"

if [ ! -f "$build/build.ninja" ]; then
    phase "Configuring build/ (Release, Ninja)"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_WERROR=ON >/dev/null
fi

phase "Building vireo, vireo-asm and the examples (a few minutes the first time)"
# Only what this script starts: the program, the assembler and the examples it builds from
# examples/*.asm. The tests and benchmarks are built by scripts/test-all.sh (or a plain
# cmake --build).
cmake --build "$build" --target vireo vireo-asm vireo_examples

[ $# -gt 0 ] || set -- "$build/examples/echo.ROM"
phase "Starting vireo $*"
exec "$build/vireo" "$@"
