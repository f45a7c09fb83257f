#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its seed corpus for a while
# (FUZZ_SECONDS, 30 by default), all at once. Any finding fails the script; the input that
# caused it is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(asm_fuzz engine_fuzz rom_reader_fuzz terminal_fuzz)

if ! command -v clang++ >/dev/null 2>&1; then
    echo "run-fuzzers: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIREO_FUZZERS=ON -DVIREO_WERROR=ON -DVIREO_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

findings=build-fuzz/findings
rm -rf "$findings" build-fuzz/work
mkdir -p "$findings"
pids=()
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
    mkdir -p "build-fuzz/work/$target"
    build-fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "build-fuzz/work/$target" "fuzz/corpus/$target" \
        >"build-fuzz/work/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/work/${targets[$i]}.log" | grep -o '[0-9]*$') runs, no finding"
    else
        echo "fuzz ${targets[$i]}: FINDING (log follows)" >&2
        tail -n 40 "build-fuzz/work/${targets[$i]}.log" >&2
        failed=1
    fi
done
exit "$failed"
