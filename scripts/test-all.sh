#!/usr/bin/env bash
# Installs the missing packages, checks the format and the floors of the includes
# (scripts/check-floors.sh), builds the emulator twice (Release, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) with warnings as errors, runs the whole test suite in both
# builds and clang-tidy over the sources, runs the fuzzers for a while, and cross-builds
# the Windows programs and checks them under wine, and builds the web page and runs its tests
# in headless Chromium (each skipped, saying so, where its packages are not installed:
# scripts/install-deps.sh --windows and --web install them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
phase() { printf '\n=== %s\n' "$*"; }

# Configures, builds and tests one build folder: build_and_test NAME FOLDER CMAKE-OPTIONS...
build_and_test() {
    local name=$1 folder=$2
    shift 2
    phase "$name build: configuring $folder/"
    cmake -S . -B "$folder" -G Ninja -DVIREO_WERROR=ON "$@"
    phase "$name build: building"
    cmake --build "$folder" -j "$jobs"
    phase "$name build: running the tests"
    # The browser tests (label web) and the Windows build (label windows) have phases of
    # their own below.
    ctest --test-dir "$folder" --output-on-failure --no-tests=error -j "$jobs" -LE 'web|windows'
}

phase "Installing the missing packages"
scripts/install-deps.sh

phase "Checking the format"
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror

phase "Checking the include floors"
scripts/check-floors.sh

build_and_test Release build -DCMAKE_BUILD_TYPE=Release

if command -v run-clang-tidy >/dev/null 2>&1; then
    phase "clang-tidy"
    run-clang-tidy -p build -j "$jobs" -quiet 'src/|tests/|bench/' >build/clang-tidy.log 2>&1 ||
        { grep -E 'error:|warning:' build/clang-tidy.log >&2; exit 1; }
    echo "clang-tidy: no finding"
else
    phase "clang-tidy is not installed: skipped"
fi

build_and_test Sanitizer build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIREO_SANITIZE=ON

phase "Fuzzers: building and running each for ${FUZZ_SECONDS:-30} s"
scripts/run-fuzzers.sh

phase "Windows build: cross-compiled with mingw-w64, checked under wine"
status=0
scripts/windows-build.sh --if-installed || status=$?
if [ "$status" != 0 ] && [ "$status" != 77 ]; then exit "$status"; fi

phase "Web page: built with Emscripten, tested in headless Chromium"
status=0
VIREO_BINARY=$PWD/build/vireo scripts/web-test.sh --if-installed || status=$?
if [ "$status" != 0 ] && [ "$status" != 77 ]; then exit "$status"; fi
