#!/usr/bin/env bash
# Checks the format, builds the emulator twice (Release, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) with warnings as errors, runs the whole test suite in both
# builds and clang-tidy over the sources, then runs the fuzzers for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
phase() { printf '\n=== %s\n' "$*"; }

phase "Checking the format"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "test-all: clang-format is missing (apt-get install clang-format)" >&2
    exit 1
fi
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror

phase "Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

if command -v run-clang-tidy >/dev/null 2>&1; then
    phase "clang-tidy"
    run-clang-tidy -p build -j "$jobs" -quiet 'src/|tests/|bench/' >build/clang-tidy.log 2>&1 ||
        { grep -E 'error:|warning:' build/clang-tidy.log >&2; exit 1; }
    echo "clang-tidy: no finding"
else
    phase "clang-tidy is not installed: skipped"
fi

phase "Sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIREO_SANITIZE=ON -DVIREO_WERROR=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

phase "Fuzzers"
scripts/run-fuzzers.sh
