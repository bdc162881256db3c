#!/usr/bin/env bash
# Times quarzel-cli against the system's own tools, side by side in one run, on tmpfs:
#   without a manifest (--no-manifest):
#     split at 100 MiB parts           against  split -b 100M
#     restore with its verification    against  cat of the parts, then cmp with the original
#     the verification alone           against  cat FILE > /dev/null
#   with the manifest NAME.sha256:
#     split                            against  split -b 100M, then sha256sum of the parts
#     restore                          against  cat of the parts, sha256sum -c, then cmp
#     split                            against  openssl dgst -sha256 of the source alone
#     restore                          against  openssl dgst -sha256 of the source alone
#     verify                           against  openssl dgst -sha256 of the source alone
#   with recovery parts:
#     split with 2 recovery parts      against  the same split without them
#     split with 2 recovery parts      against  openssl dgst -sha256 of the source alone
#     repair of two lost parts         against  a split of the same file
#   scattered damage, 10 parts and 2 recovery parts against par2 (par2cmdline) at -r20 and
#   its default block count over the same 10 parts:
#     repair of one 4 KiB damage in each of 3 parts  against  par2 repair of the same damage
#     split with 2 recovery parts      against  par2 create -r20 of the parts (slow: 2 rounds
#                                      of one run)
#   onto a real disk (a folder on the machine's own disk; QUARZEL_BENCHMARK_DISK names
#   another), without a manifest, both sides ending with the data on the disk:
#     split at 100 MiB and 5 MiB parts against  split -b SIZE, then sync of the parts
#     restore with its verification    against  cat of the parts, sync, then cmp
#     verify with its manifest         against  cat of the parts after a cache drop (as root;
#                                      verify starts with the parts in the cache, as after a
#                                      split, and must read past it)
#   onto a slow device (as root: ext4 on a loop device under a write limit of 64 MiB/s, from
#   a 256 MiB source):
#     split at 5 MiB parts             against  split -b 5M, then sync
#     split at 5 MiB parts reading     against  split -b 5M, sync, then cat of the parts after
#     back what it wrote (--read-back)          a cache drop; and the peak memory of the split
#                                               with read-back against without
# and measures the peak memory of split and restore, with and without a manifest, for a
# 1 GiB and a 4 GiB source, and of split and repair with recovery parts for a set of 255
# parts. Not part of the tests. Prints the figures, the processor time (user + system) beside
# the wall time, and exits 1 when a target is missed.
#   scripts/benchmark.sh [ROW...]
# ROW: split restore verify split-manifest restore-manifest split-openssl restore-openssl
# verify-openssl split-recovery split-recovery-openssl repair repair-scattered create-par2
# disk-split-5M disk-split-100M disk-restore disk-verify slow-split-5M slow-split-read-back
# window-gap memory; all of them where none is named.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(g++ cmake ninja-build pkg-config libssl-dev libisal-dev openssl hyperfine time python3
          par2)
memory_target_kib=$((8 * 1024))
recovery_memory_target_kib=$((32 * 1024))
slow_rate=$((64 << 20))
all_rows=(split restore verify split-manifest restore-manifest split-openssl restore-openssl
          verify-openssl split-recovery split-recovery-openssl repair repair-scattered create-par2
          disk-split-5M disk-split-100M disk-restore disk-verify slow-split-5M slow-split-read-back
          window-gap memory)
rows=("${@:-${all_rows[@]}}")
for row in "${rows[@]}"; do
    if [[ " ${all_rows[*]} " != *" $row "* ]]; then
        echo "unknown row: $row (rows: ${all_rows[*]})" >&2
        exit 2
    fi
done
wanted() {
    [[ " ${rows[*]} " == *" $1 "* ]]
}

scripts/install-packages.sh "${packages[@]}"
targets=(quarzel-cli quarzel-verify-benchmark)
ui=OFF
if wanted window-gap; then
    ui=ON
    targets+=(quarzel-window-gap-benchmark)
fi
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUARZEL_BUILD_UI=$ui >/dev/null
cmake --build build-release --target "${targets[@]}"
cli=$top/build-release/cli/quarzel-cli
verify=$top/build-release/cli/quarzel-verify-benchmark
results=$top/build-release/benchmark
rm -rf "$results"
mkdir -p "$results"

work=$(mktemp -d /dev/shm/quarzel-benchmark.XXXXXX)
disk=$(mktemp -d "${QUARZEL_BENCHMARK_DISK:-$top/build-release}/quarzel-benchmark.XXXXXX")
slow_loop=
slow_device=
slow_mount=
slow_throttle=

clean_up() {
    if [ -n "$slow_throttle" ]; then
        echo "$slow_device 0" >"$slow_throttle"
    fi
    if [ -n "$slow_mount" ]; then
        umount "$slow_mount"
        rmdir "$slow_mount"
    fi
    if [ -n "$slow_loop" ]; then
        losetup -d "$slow_loop"
    fi
    rm -rf "$work" "$disk"
}
trap clean_up EXIT
mkdir "$work"/{parts,hashed,split,restored,joined,recovery,repair,scattered,par2} \
    "$disk"/{parts,split,restored,joined}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "Linux $(uname -r), $(($(getconf _PHYS_PAGES) * $(getconf PAGE_SIZE) >> 30)) GiB memory"
echo "Making a 1 GiB random file on /dev/shm ..."
head -c 1G /dev/urandom >"$work/source.bin"
read -r disk_source disk_type < <(findmnt -n -o SOURCE,FSTYPE --target "$disk")
echo "Disk folder: $disk ($disk_type on $disk_source)"
case "$disk_type" in
    tmpfs | ramfs) echo "The disk folder must lie on a real disk, not on $disk_type." >&2 && exit 2 ;;
esac

# The machine may be busy with other work: each pair runs in alternating rounds, so that a
# busy spell weighs on both sides, and the ratio is taken between the medians of all runs.
rounds=5
pairs=()
# name target ("-": none) runs-per-round quarzel-command reference-command
# [quarzel-preparation [reference-preparation]]
time_pair() {
    if ! wanted "$1"; then
        return
    fi
    pairs+=("$1=$2")
    local prepare=()
    if [ $# -ge 6 ]; then
        prepare=(--prepare "$6" --prepare "${7:-true}")
    fi
    local count=${pair_rounds:-$rounds}
    for round in $(seq "$count"); do
        echo "== $1, round $round of $count"
        hyperfine --style basic --warmup 1 --runs "$3" --export-json "$results/$1-$round.json" \
            "${prepare[@]}" -n quarzel-cli "$4" -n reference "$5" | grep -E '^(Benchmark|  Time)'
    done
}

# The sets that the restores read: quarzel-cli's with and without its manifest, and split's
# with a manifest made by sha256sum.
"$cli" split "$work/source.bin" "$work/parts" --size 100M -q --no-manifest
"$cli" split "$work/source.bin" "$work/hashed" --size 100M -q
split -b 100M "$work/source.bin" "$work/split/source.bin."
(cd "$work/split" && sha256sum source.bin.* >source.bin.sha256)

time_pair split 1.10 5 \
    "$cli split $work/source.bin $work/parts --size 100M -q --no-manifest" \
    "split -b 100M $work/source.bin $work/split/source.bin."
time_pair restore 1.10 3 \
    "$cli restore $work/parts/source.bin $work/restored -q" \
    "cat $work/split/source.bin.[a-z][a-z] > $work/joined/source.bin && cmp $work/joined/source.bin $work/source.bin"
time_pair verify 1.10 6 \
    "$verify $work/source.bin" \
    "cat $work/source.bin > /dev/null"
time_pair split-manifest 0.30 3 \
    "$cli split $work/source.bin $work/hashed --size 100M -q" \
    "split -b 100M $work/source.bin $work/split/source.bin. && sha256sum $work/split/source.bin.[a-z][a-z] > $work/joined/split.sha256"
time_pair restore-manifest 0.40 3 \
    "$cli restore $work/hashed/source.bin $work/restored -q" \
    "cat $work/split/source.bin.[a-z][a-z] > $work/joined/source.bin && (cd $work/split && sha256sum -c --quiet source.bin.sha256) && cmp $work/joined/source.bin $work/source.bin"
time_pair split-openssl 1.15 3 \
    "$cli split $work/source.bin $work/hashed --size 100M -q" \
    "openssl dgst -sha256 $work/source.bin"
time_pair restore-openssl 1.30 3 \
    "$cli restore $work/hashed/source.bin $work/restored -q" \
    "openssl dgst -sha256 $work/source.bin"
time_pair verify-openssl 0.60 5 \
    "$cli verify $work/hashed/source.bin" \
    "openssl dgst -sha256 $work/source.bin"
time_pair split-recovery 1.30 5 \
    "$cli split $work/source.bin $work/recovery --size 100M --recovery 2 -q" \
    "$cli split $work/source.bin $work/parts --size 100M -q"
time_pair split-recovery-openssl 1.30 5 \
    "$cli split $work/source.bin $work/recovery --size 100M --recovery 2 -q" \
    "openssl dgst -sha256 $work/source.bin"
if wanted repair; then
    "$cli" split "$work/source.bin" "$work/repair" --size 100M --recovery 2 -q
fi
time_pair repair 1.5 5 \
    "$cli repair $work/repair/source.bin -q" \
    "$cli split $work/source.bin $work/parts --size 100M -q" \
    "rm $work/repair/source.bin.003 $work/repair/source.bin.007"

# Scattered damage: 10 parts of 1 GiB with 2 recovery parts, and par2's recovery files at
# -r20 over copies of the same 10 parts. Each run first changes 4 KiB in 3 of the parts, each
# at an offset of its own, on its side (par2 cannot take a name of one character: the parts
# keep theirs).
scatter() {  # folder
    local part offset=7
    for part in 001 004 008; do
        dd if=/dev/urandom of="$1/source.bin.$part" bs=4096 seek=$((offset * 1000)) count=1 \
            conv=notrunc status=none
        offset=$((offset + 5))
    done
}
if wanted repair-scattered || wanted create-par2; then
    "$cli" split "$work/source.bin" "$work/scattered" --size 104858K --recovery 2 -q
    cp "$work"/scattered/source.bin.00? "$work/par2/"
    (cd "$work/par2" && par2 create -q -q -r20 source.bin.par2 source.bin.00?)
fi
if wanted repair-scattered; then
    scatter "$work/scattered"
    said=$("$cli" repair "$work/scattered/source.bin" --lang=en)
    if [[ $said != *"bytes "*" rebuilt"* ]]; then
        echo "repair-scattered: the repair did not rebuild the damage cell by cell" >&2
        exit 1
    fi
fi
time_pair repair-scattered 0.20 3 \
    "$cli repair $work/scattered/source.bin -q" \
    "cd $work/par2 && par2 repair -q -q source.bin.par2 && rm -f source.bin.00?.1" \
    "bash -c '$(declare -f scatter); scatter $work/scattered'" \
    "bash -c '$(declare -f scatter); scatter $work/par2'"
pair_rounds=2 time_pair create-par2 - 1 \
    "$cli split $work/source.bin $work/recovery --size 104858K --recovery 2 -q" \
    "cd $work/par2 && par2 create -q -q -r20 again.par2 source.bin.00? && rm again*.par2"
rm -rf "$work"/{scattered,par2}

# Both sides end with every part on the medium: split, then sync of the parts and their
# folder. Each run starts from an empty folder with nothing of the last run left to write.
split_onto() {  # name target dir size source runs-per-round
    time_pair "$1" "$2" "$6" \
        "$cli split $5 $3/parts --size $4 -q --no-manifest" \
        "split -b $4 $5 $3/split/source.bin. && sync $3/split/* $3/split" \
        "rm -f $3/parts/* && sync -f $3" "rm -f $3/split/* && sync -f $3"
}

split_onto disk-split-5M 1.20 "$disk" 5M "$work/source.bin" 5
split_onto disk-split-100M 1.10 "$disk" 100M "$work/source.bin" 5
if wanted disk-restore; then
    rm -f "$disk"/{parts,split}/*
    "$cli" split "$work/source.bin" "$disk/parts" --size 100M -q --no-manifest
    split -b 100M "$work/source.bin" "$disk/split/source.bin."
fi
time_pair disk-restore 1.00 3 \
    "$cli restore $disk/parts/source.bin $disk/restored -q" \
    "cat $disk/split/source.bin.* > $disk/joined/source.bin && sync $disk/joined/source.bin $disk/joined && cmp $disk/joined/source.bin $work/source.bin" \
    "rm -f $disk/restored/* && sync -f $disk" "rm -f $disk/joined/* && sync -f $disk"

# Both sides read the parts from the disk: verify drops the cached pages of each part itself.
drop="sync && echo 3 > /proc/sys/vm/drop_caches"
disk_verify_reason=
if wanted disk-verify && [ "$(id -u)" -ne 0 ]; then
    disk_verify_reason="needs root to drop the page cache"
elif wanted disk-verify; then
    mkdir "$disk/verify"
    "$cli" split "$work/source.bin" "$disk/verify" --size 100M -q
    parts="$disk/verify/source.bin.[0-9][0-9][0-9]"
    time_pair disk-verify 1.10 3 \
        "$cli verify $disk/verify/source.bin" \
        "cat $parts > /dev/null" \
        "$drop && cat $parts > /dev/null" "$drop"
    rm -rf "$disk/verify"
fi

peak_kib() {  # the peak resident set of a command, in KiB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

# A slow stick: a file system on a loop device whose writes the block-I/O controller limits.
# The limit needs the cgroup v1 controller, where it binds every writer of the device, the
# kernel's write-back included; under cgroup v2 it would bind only the processes of a child
# group, which this script does not set up.
slow_reason=
if ! wanted slow-split-5M && ! wanted slow-split-read-back && ! wanted window-gap; then
    :
elif [ "$(id -u)" -ne 0 ]; then
    slow_reason="needs root for the loop device and its mount"
elif [ ! -w /sys/fs/cgroup/blkio/blkio.throttle.write_bps_device ]; then
    slow_reason="needs the cgroup v1 block-I/O controller (/sys/fs/cgroup/blkio)"
else
    truncate -s 1G "$work/stick.img"
    mkfs.ext4 -q -F "$work/stick.img"
    slow_loop=$(losetup -f --show "$work/stick.img")
    slow_device=$(lsblk -dno MAJ:MIN "$slow_loop" | tr -d ' ')
    mount_point=$(mktemp -d /tmp/quarzel-stick.XXXXXX)
    mount "$slow_loop" "$mount_point"
    slow_mount=$mount_point
    slow_throttle=/sys/fs/cgroup/blkio/blkio.throttle.write_bps_device
    mkdir "$slow_mount"/{parts,split}
fi
declare -A read_back_peaks=()
if [ -n "$slow_mount" ] && { wanted slow-split-5M || wanted slow-split-read-back; }; then
    echo "$slow_device $slow_rate" >"$slow_throttle"
    head -c 256M "$work/source.bin" >"$work/small.bin"
    rounds=3
    split_onto slow-split-5M - "$slow_mount" 5M "$work/small.bin" 2
    # Both sides read every part from the device: the split drops its cached pages itself, the
    # reference after a drop of the whole cache. Each run starts with the cache dropped, so
    # that the reference's own drop costs its parts, not what the machine cached before.
    time_pair slow-split-read-back 1.10 2 \
        "$cli split $work/small.bin $slow_mount/parts --size 5M -q --no-manifest --read-back" \
        "split -b 5M $work/small.bin $slow_mount/split/source.bin. && sync $slow_mount/split/* $slow_mount/split && echo 3 > /proc/sys/vm/drop_caches && cat $slow_mount/split/* > /dev/null" \
        "rm -f $slow_mount/parts/* && $drop" "rm -f $slow_mount/split/* && $drop"
    if wanted slow-split-read-back; then
        for round in $(seq "$rounds"); do
            for operation in split split-manifest; do
                options=(--size 5M -q)
                if [ "$operation" = split ]; then
                    options+=(--no-manifest)
                fi
                for choice in --no-read-back --read-back; do
                    rm -f "$slow_mount"/parts/* && sync -f "$slow_mount"
                    read_back_peaks[$operation$choice]+=" $(peak_kib "$cli" split \
                        "$work/small.bin" "$slow_mount/parts" "${options[@]}" "$choice")"
                done
            done
        done
    fi
    rm "$work/small.bin"
fi
# The window on a stick that writes 4 MB/s, 300 MB at 300,000 KByte parts: the longest time
# its event loop did not run, which desktops call "not responding" from 5 s on.
window_gap=
if [ -n "$slow_mount" ] && wanted window-gap; then
    echo "$slow_device $((4 << 20))" >"$slow_throttle"
    head -c 300M "$work/source.bin" >"$work/window.bin"
    rm -rf "$slow_mount/window"
    mkdir "$slow_mount/window"
    echo "window split onto a stick at 4 MiB/s (about 80 s) ..."
    window_gap=$(QT_QPA_PLATFORM=offscreen "$top/build-release/ui/quarzel-window-gap-benchmark" \
        "$work/window.bin" "$slow_mount/window" 300000)
    rm -rf "$work/window.bin" "$slow_mount/window"
    echo "$slow_device 0" >"$slow_throttle"
fi

declare -A peak
measure_peaks() {  # size-label
    local key
    for key in "" -manifest; do
        local options=(--size 100M -q)
        if [ -z "$key" ]; then
            options+=(--no-manifest)
        fi
        rm -rf "$work"/{parts,restored}
        mkdir "$work"/{parts,restored}
        peak[split$key-$1]=$(peak_kib "$cli" split "$work/source.bin" "$work/parts" "${options[@]}")
        peak[restore$key-$1]=$(peak_kib "$cli" restore "$work/parts/source.bin" "$work/restored" -q)
    done
    rm -rf "$work"/{parts,restored}
}
rm -rf "$work"/{hashed,split,joined,recovery,repair}
if wanted memory; then
    measure_peaks 1
    # 255 parts and one recovery part: the widest stripe the code can have.
    mkdir "$work/widest"
    peak[split-recovery]=$(peak_kib "$cli" split "$work/source.bin" "$work/widest" --size 4113K \
        --recovery 1 -q)
    rm "$work/widest/source.bin.000"
    peak[repair]=$(peak_kib "$cli" repair "$work/widest/source.bin" -q)
    rm -rf "$work/widest"
    # Scattered damage in 3 of 10 parts with 2 recovery parts.
    mkdir "$work/scattered"
    "$cli" split "$work/source.bin" "$work/scattered" --size 104858K --recovery 2 -q
    scatter "$work/scattered"
    peak[repair-scattered]=$(peak_kib "$cli" repair "$work/scattered/source.bin" -q)
    rm -rf "$work/scattered"
    rm "$work/source.bin"
    # Sparse: reading it costs no memory of its own, and the process's memory does not depend
    # on what the bytes are.
    truncate -s 4G "$work/source.bin"
    measure_peaks 4
fi

missed=0
if [ "${#pairs[@]}" -gt 0 ]; then
    python3 - "$results" "$disk_type" "${pairs[@]}" <<'PY' || missed=1
import glob, json, statistics, sys
results, disk_type = sys.argv[1], sys.argv[2]
targets = dict(pair.split("=") for pair in sys.argv[3:])
names = {
    "split": "split at 100 MiB parts vs split -b 100M",
    "restore": "restore with verification vs cat parts + cmp",
    "verify": "verification alone vs cat FILE > /dev/null",
    "split-manifest": "split with manifest vs split + sha256sum",
    "restore-manifest": "restore with manifest vs cat + sha256sum -c + cmp",
    "split-openssl": "split with manifest vs openssl dgst -sha256",
    "restore-openssl": "restore with manifest vs openssl dgst -sha256",
    "verify-openssl": "verify vs openssl dgst -sha256",
    "split-recovery": "split with 2 recovery parts vs without",
    "split-recovery-openssl": "split with 2 recovery parts vs openssl dgst -sha256",
    "repair": "repair of two lost parts vs a split",
    "repair-scattered": "repair of 3 x 4 KiB in 10+2 parts vs par2 repair",
    "create-par2": "split with 2 recovery parts vs par2 create -r20",
    "disk-split-100M": f"{disk_type}: split at 100 MiB parts vs split -b + sync",
    "disk-split-5M": f"{disk_type}: split at 5 MiB parts vs split -b + sync",
    "disk-restore": f"{disk_type}: restore with verification vs cat + sync + cmp",
    "disk-verify": f"{disk_type}: verify vs cat of the parts after a cache drop",
    "slow-split-5M": "slow device: split at 5 MiB parts vs split -b + sync",
    "slow-split-read-back": "slow device: split with read-back vs split + sync + cat",
}
missed = False
print("\nTime ratios (quarzel-cli / reference, medians of all runs; in brackets the processor")
print("time, user + system, median of the rounds' means: above the wall time, more than one")
print("core worked; after it the lowest and highest ratio of one round's medians, the spread):")
for key, name in names.items():
    if key not in targets:
        continue
    times = {"quarzel-cli": [], "reference": []}
    cpu = {"quarzel-cli": [], "reference": []}
    round_ratios = []
    for file in sorted(glob.glob(f"{results}/{key}-[0-9]*.json")):
        round_times = {}
        for result in json.load(open(file))["results"]:
            times[result["command"]] += result["times"]
            cpu[result["command"]].append(result["user"] + result["system"])
            round_times[result["command"]] = statistics.median(result["times"])
        round_ratios.append(round_times["quarzel-cli"] / round_times["reference"])
    quarzel, reference = (statistics.median(times[side]) for side in times)
    quarzel_cpu, reference_cpu = (statistics.median(cpu[side]) for side in cpu)
    ratio = quarzel / reference
    if targets[key] == "-":
        verdict = "(no target)"
    else:
        target = float(targets[key])
        missed |= ratio > target
        verdict = f"(target <= {target:.2f}) " + ("ok" if ratio <= target else "MISSED")
    print(f"  {name:58} {quarzel:6.3f} s ({quarzel_cpu:6.3f} s) / "
          f"{reference:6.3f} s ({reference_cpu:6.3f} s) = {ratio:5.2f} "
          f"[{min(round_ratios):4.2f}-{max(round_ratios):4.2f}]  {verdict}")
sys.exit(1 if missed else 0)
PY
fi
if [ -n "$slow_reason" ]; then
    echo "  slow device rows skipped: $slow_reason"
fi
if [ -n "$disk_verify_reason" ]; then
    echo "  disk verify row skipped: $disk_verify_reason"
fi
if [ -n "$window_gap" ]; then
    longest=$(awk '/longest without messages/ {print $4}' <<<"$window_gap")
    verdict=$(awk -v s="$longest" 'BEGIN {print (s <= 0.1) ? "ok" : "MISSED"}')
    if [ "$verdict" = MISSED ]; then
        missed=1
    fi
    echo
    echo "Window on a stick at 4 MiB/s: longest time without messages $longest s (target <= 0.1 s)" \
        "$verdict"
fi

if [ "${#read_back_peaks[@]}" -gt 0 ]; then
    median() {  # of the numbers in one word list
        tr ' ' '\n' <<<"$1" | awk 'NF' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
    }
    echo
    echo "Peak memory of the split onto the slow device, 256 MiB at 5 MiB parts (maximum resident"
    echo "set, median of $rounds alternating rounds; target: with read-back at most 256 KiB more):"
    for operation in split split-manifest; do
        without=$(median "${read_back_peaks[$operation--no-read-back]}")
        with=$(median "${read_back_peaks[$operation--read-back]}")
        verdict=ok
        if [ $((with - without)) -gt 256 ]; then
            verdict=MISSED
            missed=1
        fi
        printf '  %-17s without read-back: %5d KiB   with: %5d KiB  %s\n' "$operation" \
            "$without" "$with" "$verdict"
        echo "    rounds without:${read_back_peaks[$operation--no-read-back]}," \
            "with:${read_back_peaks[$operation--read-back]}"
    done
fi
if wanted memory; then
    echo
    echo "Peak memory (maximum resident set; target <= 8 MiB, the same for both sizes):"
    for operation in split restore split-manifest restore-manifest; do
        small=${peak[$operation-1]}
        large=${peak[$operation-4]}
        verdict=ok
        if [ "$small" -gt "$memory_target_kib" ] || [ "$large" -gt "$memory_target_kib" ] ||
            [ $((large - small)) -gt 256 ] || [ $((small - large)) -gt 256 ]; then
            verdict=MISSED
            missed=1
        fi
        printf '  %-17s 1 GiB random: %5d KiB   4 GiB sparse: %5d KiB  %s\n' \
            "$operation" "$small" "$large" "$verdict"
    done
    echo "Peak memory with recovery parts, 255 parts and 1 recovery part, and the repair of"
    echo "scattered damage in 10 parts with 2 (target < 32 MiB):"
    for operation in split-recovery repair repair-scattered; do
        verdict=ok
        if [ "${peak[$operation]}" -ge "$recovery_memory_target_kib" ]; then
            verdict=MISSED
            missed=1
        fi
        printf '  %-17s %6d KiB  %s\n' "$operation" "${peak[$operation]}" "$verdict"
    done
fi
exit "$missed"
