#!/usr/bin/env bash
# Sets Quarzel up on Debian 12: installs the missing packages, configures and builds.
#   scripts/setup.sh run    build and start the program
#   scripts/setup.sh test   build with the sanitizers and warnings as errors, run every test,
#                           then a short pass of every fuzz program (scripts/fuzz.sh, clang)
#   scripts/setup.sh build  only build (both configurations)
set -euo pipefail

mode=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# dpkg-dev and file make the Debian packages, lintian checks them; desktop-file-utils,
# appstream and shared-mime-info check the desktop files in the tests. libsystemd-dev gives
# the system bus for ejecting media; udisks2, udev, dbus, exfat-fuse and exfatprogs make the
# tests' sticks, libfuse3-dev and fuse3 their counterfeit stick.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libssl-dev libisal-dev qt6-base-dev
          qt6-qpa-plugins libgl-dev qt6-translations-l10n fonts-liberation fonts-dejavu-core xvfb xauth dpkg-dev
          file lintian desktop-file-utils appstream shared-mime-info
          libsystemd-dev udisks2 udev dbus exfat-fuse exfatprogs libfuse3-dev fuse3)

# The project's own checks: sanitizers, and warnings as errors.
checked=(-DCMAKE_BUILD_TYPE=Debug -DQUARZEL_SANITIZE=ON -DQUARZEL_WERROR=ON)

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

scripts/install-packages.sh "${packages[@]}"
case "$mode" in
    run)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
        exec build/ui/quarzel "${@:2}"
        ;;
    test)
        configure_and_build build-asan "${checked[@]}"
        ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
        # About 20 s of fuzzing in all, shared by the programs; longer runs are for people.
        fuzzers=(fuzz/fuzz_*.cpp)
        scripts/fuzz.sh $(((20 + ${#fuzzers[@]} - 1) / ${#fuzzers[@]}))
        ;;
    build)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
        configure_and_build build-asan "${checked[@]}"
        ;;
    *)
        echo "usage: scripts/setup.sh run|test|build" >&2
        exit 2
        ;;
esac
