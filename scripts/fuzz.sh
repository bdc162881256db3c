#!/usr/bin/env bash
# Builds the fuzz programs with clang (in build-fuzz/) and runs each for SECONDS, starting from
# its seed inputs in fuzz/corpus/ and the inputs earlier runs kept in build-fuzz/corpus/.
# Stops at the first finding: the input is saved under build-fuzz/findings/, exit status 1.
#   scripts/fuzz.sh SECONDS
set -euo pipefail

seconds=${1:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh SECONDS" >&2
    exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/install-packages.sh clang-14 libclang-rt-14-dev llvm-14 cmake ninja-build libssl-dev \
    libisal-dev pkg-config
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUARZEL_FUZZ=ON -DQUARZEL_WERROR=ON -DQUARZEL_BUILD_UI=OFF \
    -DBUILD_TESTING=OFF
cmake --build build-fuzz --target fuzzers

export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export UBSAN_OPTIONS=print_stacktrace=1
# The settings program writes a file for every input: memory is faster than a disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

for program in build-fuzz/fuzz/fuzz_*; do
    name=$(basename "$program")
    what=${name#fuzz_}
    corpus=build-fuzz/corpus/$what
    findings=build-fuzz/findings/$what
    mkdir -p "$corpus" "$findings"
    # -timeout makes an input that runs for 10 s a finding: no reader may hang.
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$what" \
        >"build-fuzz/$name.log" 2>&1; then
        tail -n 40 "build-fuzz/$name.log" >&2
        echo "fuzz: $name found a fault; the input is in $findings/ (log build-fuzz/$name.log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$name.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$name.log")
    echo "fuzz: $name: $runs inputs in ${seconds} s ($speed per second), no finding"
done
