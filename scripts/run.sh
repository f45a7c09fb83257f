#!/usr/bin/env bash
# Sets up, builds and starts the emulator in this terminal:
#   scripts/run.sh [ROM-FILE] [ARGUMENTS...]
# installs the missing packages (scripts/install-deps.sh), configures build/ (Release,
# Ninja) when it is not configured yet, brings build/vireo up to date with the sources
# (Ninja rebuilds only what changed), then runs it with the arguments as they are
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

phase "Building vireo and the examples (only what changed since the last build)"
# The program and the examples the assembler builds from examples/*.asm.
cmake --build "$build" --target vireo vireo_examples

[ $# -gt 0 ] || set -- "$build/examples/echo.ROM"
phase "Starting vireo $*"
exec "$build/vireo" "$@"
