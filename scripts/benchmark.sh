#!/usr/bin/env bash
# Times quarzel-cli against the system's own tools, side by side in one run, on tmpfs:
#   split at 100 MiB parts           against  split -b 100M
#   restore with its verification    against  cat of the parts, then cmp with the original
#   the verification alone           against  cat FILE > /dev/null
#   split with 2 recovery parts      against  the same split without them
#   repair of two lost parts         against  a split of the same file
# and measures the peak memory of split and restore for a 1 GiB and a 4 GiB source, and of
# split and repair with recovery parts for a set of 255 parts.
# Not part of the tests. Prints the figures and exits 1 when a target is missed.
#   scripts/benchmark.sh
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(g++ cmake ninja-build hyperfine time python3)
ratio_target=1.10
memory_target_kib=$((8 * 1024))
recovery_memory_target_kib=$((32 * 1024))

scripts/install-packages.sh "${packages[@]}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUARZEL_BUILD_UI=OFF >/dev/null
cmake --build build-release --target quarzel-cli quarzel-verify-benchmark
cli=$top/build-release/cli/quarzel-cli
verify=$top/build-release/cli/quarzel-verify-benchmark
results=$top/build-release/benchmark
mkdir -p "$results"

work=$(mktemp -d /dev/shm/quarzel-benchmark.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work"/{parts,split,restored,joined,recovery,repair}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "Linux $(uname -r), $(($(getconf _PHYS_PAGES) * $(getconf PAGE_SIZE) >> 30)) GiB memory"
echo "Making a 1 GiB random file on /dev/shm ..."
head -c 1G /dev/urandom >"$work/source.bin"

# The machine may be busy with other work: the pair runs in alternating rounds, so that a
# busy spell weighs on both sides, and the ratio is taken between the medians of all runs.
rounds=5
time_pair() {  # name runs-per-round quarzel-command reference-command [quarzel-preparation]
    local prepare=()
    if [ $# -ge 5 ]; then
        prepare=(--prepare "$5" --prepare true)
    fi
    for round in $(seq "$rounds"); do
        echo "== $1, round $round of $rounds"
        hyperfine --style basic --warmup 1 --runs "$2" --export-json "$results/$1-$round.json" \
            "${prepare[@]}" -n quarzel-cli "$3" -n reference "$4" | grep -E '^(Benchmark|  Time)'
    done
}

time_pair split 5 \
    "$cli split $work/source.bin $work/parts --size 100M -q" \
    "split -b 100M $work/source.bin $work/split/source.bin."
time_pair restore 3 \
    "$cli restore $work/parts/source.bin $work/restored -q" \
    "cat $work/split/source.bin.* > $work/joined/source.bin && cmp $work/joined/source.bin $work/source.bin"
time_pair verify 6 \
    "$verify $work/source.bin" \
    "cat $work/source.bin > /dev/null"
time_pair split-recovery 5 \
    "$cli split $work/source.bin $work/recovery --size 100M --recovery 2 -q" \
    "$cli split $work/source.bin $work/parts --size 100M -q"
# Repair needs the manifest; where the split writes none, sha256sum makes it.
"$cli" split "$work/source.bin" "$work/repair" --size 100M --recovery 2 -q
if [ ! -f "$work/repair/source.bin.sha256" ]; then
    (cd "$work/repair" && sha256sum source.bin.0* source.bin.rec* >source.bin.sha256.new &&
        mv source.bin.sha256.new source.bin.sha256)
fi
time_pair repair 5 \
    "$cli repair $work/repair/source.bin -q" \
    "$cli split $work/source.bin $work/parts --size 100M -q" \
    "rm $work/repair/source.bin.003 $work/repair/source.bin.007"

peak_kib() {  # the peak resident set of a command, in KiB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

declare -A peak
peak[split-1]=$(peak_kib "$cli" split "$work/source.bin" "$work/parts" --size 100M -q)
peak[restore-1]=$(peak_kib "$cli" restore "$work/parts/source.bin" "$work/restored" -q)
# 255 parts and one recovery part: the widest stripe the code can have.
rm -rf "$work"/{parts,split,restored,joined,recovery,repair}
mkdir "$work/widest"
peak[split-recovery]=$(peak_kib "$cli" split "$work/source.bin" "$work/widest" --size 4113K \
    --recovery 1 -q)
(cd "$work/widest" && sha256sum source.bin.* >source.bin.sha256.new &&
    mv source.bin.sha256.new source.bin.sha256)
rm "$work/widest/source.bin.000"
peak[repair]=$(peak_kib "$cli" repair "$work/widest/source.bin" -q)
rm -rf "$work"/{source.bin,widest}
mkdir "$work"/{parts,restored}
# Sparse: reading it costs no memory of its own, and the process's memory does not depend
# on what the bytes are.
truncate -s 4G "$work/source.bin"
peak[split-4]=$(peak_kib "$cli" split "$work/source.bin" "$work/parts" --size 100M -q)
peak[restore-4]=$(peak_kib "$cli" restore "$work/parts/source.bin" "$work/restored" -q)

missed=0
python3 - "$results" "$ratio_target" "$rounds" <<'PY' || missed=1
import json, statistics, sys
results, target, rounds = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
names = {
    "split": ("split at 100 MiB parts vs split -b 100M", target),
    "restore": ("restore with verification vs cat parts + cmp", target),
    "verify": ("verification alone vs cat FILE > /dev/null", target),
    "split-recovery": ("split with 2 recovery parts vs without", 1.6),
    "repair": ("repair of two lost parts vs a split", 1.5),
}
missed = False
print("\nTime ratios (quarzel-cli / reference, medians of all runs):")
for key, (name, target) in names.items():
    times = {"quarzel-cli": [], "reference": []}
    for round in range(1, rounds + 1):
        for result in json.load(open(f"{results}/{key}-{round}.json"))["results"]:
            times[result["command"]] += result["times"]
    quarzel, reference = (statistics.median(times[side]) for side in times)
    ratio = quarzel / reference
    missed |= ratio > target
    verdict = "ok" if ratio <= target else "MISSED"
    print(f"  {name:48} {quarzel:7.3f} s / {reference:7.3f} s = {ratio:5.2f}"
          f"  (target <= {target:.2f}) {verdict}")
sys.exit(1 if missed else 0)
PY

echo
echo "Peak memory (maximum resident set; target <= 8 MiB, the same for both sizes):"
for operation in split restore; do
    small=${peak[$operation-1]}
    large=${peak[$operation-4]}
    verdict=ok
    if [ "$small" -gt "$memory_target_kib" ] || [ "$large" -gt "$memory_target_kib" ] ||
        [ $((large - small)) -gt 256 ] || [ $((small - large)) -gt 256 ]; then
        verdict=MISSED
        missed=1
    fi
    printf '  %-8s 1 GiB random: %5d KiB   4 GiB sparse: %5d KiB  %s\n' \
        "$operation" "$small" "$large" "$verdict"
done
echo "Peak memory with recovery parts, 255 parts and 1 recovery part (target < 32 MiB):"
for operation in split-recovery repair; do
    verdict=ok
    if [ "${peak[$operation]}" -ge "$recovery_memory_target_kib" ]; then
        verdict=MISSED
        missed=1
    fi
    printf '  %-15s %6d KiB  %s\n' "$operation" "${peak[$operation]}" "$verdict"
done
exit "$missed"
