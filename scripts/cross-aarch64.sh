#!/usr/bin/env bash
# Cross-builds for 64-bit ARM Linux, runs the core, geometry and bsp tests under qemu-user, and compares what the
# ARM converter writes (BZM, trace, standard output and error) for the example room and two generated scenes with
# what the x86-64 converter writes.
#
#   scripts/cross-aarch64.sh [X86_CONVERTER]
#
# X86_CONVERTER defaults to build/src/ase2bzm (the README's build). BUILD_ARM64 (default build-arm64) is the
# build folder, JOBS (default: the cores) the parallel builds and tests. The arm64 libraries come from the package
# archive (scripts/install-deps.sh); where it has none, only the layers that need no library beyond the C++
# one are compiled, and the script says so.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
x86=$(realpath "${1:-$root/build/src/ase2bzm}")
build=${BUILD_ARM64:-$root/build-arm64}
jobs=${JOBS:-$(nproc)}
gen=${GEN_ASE:-$root/../shared/tools/gen_ase.py}

for tool in aarch64-linux-gnu-g++ qemu-aarch64-static; do
    command -v "$tool" >/dev/null || { echo "cross-aarch64.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# The arm64 packages the configuration looks for; without them the layers below TBB are compiled alone.
libraries=(libtbb-dev libgtest-dev libassimp-dev libstb-dev zlib1g-dev)
missing=()
for package in "${libraries[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package:arm64" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package:arm64")
done
if ((${#missing[@]} > 0)); then
    echo "cross-aarch64.sh: no ${missing[*]}: compiling the scene, output and geometry layers only, no tests run"
    objects=$(mktemp -d)
    trap 'rm -rf "$objects"' EXIT
    for source in src/scene/*.cpp src/output/*.cpp src/geometry/*.cpp src/core/GeomHelpers.cpp; do
        aarch64-linux-gnu-g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -Isrc \
            -c "$source" -o "$objects/$(basename "$source").o"
    done
    echo "cross-aarch64.sh: compiled for aarch64"
    exit 0
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release \
    >/dev/null
cmake --build "$build" -j"$jobs" --target core_tests geometry_tests bsp_tests ase2bzm
ctest --test-dir "$build" --output-on-failure -j"$jobs" -L '^(core|geometry|bsp)$'

# The same conversions on both machines, each in an empty folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/box_room.ase "$work/box_room.ase"
scenes=(box_room)
if [[ -f $gen ]]; then
    python3 "$gen" --kind soup --size 150 --seed 3 -o "$work/soup.ase"
    python3 "$gen" --kind mixed --size 400 --seed 5 -o "$work/mixed.ase"
    scenes+=(soup mixed)
else
    echo "cross-aarch64.sh: no scene generator at $gen: the example alone is compared"
fi
differ=0
for scene in "${scenes[@]}"; do
    for machine in x86 arm64; do
        mkdir -p "$work/$machine-$scene"
        if [[ $machine == x86 ]]; then
            converter=("$x86")
        else
            converter=(qemu-aarch64-static "$build/src/ase2bzm")
        fi
        (cd "$work/$machine-$scene" && { "${converter[@]}" "../$scene.ase" out.bzm >stdout.txt 2>stderr.txt || true; })
    done
    alike=1
    for file in out.bzm zorvexout.txt stdout.txt stderr.txt; do
        if ! cmp -s "$work/x86-$scene/$file" "$work/arm64-$scene/$file"; then
            echo "cross-aarch64.sh: $scene: $file differs between x86-64 and aarch64" >&2
            alike=0
        fi
    done
    [[ -s "$work/x86-$scene/out.bzm" ]] || { echo "cross-aarch64.sh: $scene: no BZM written" >&2; alike=0; }
    if ((alike)); then
        echo "  $scene: $(stat -c %s "$work/x86-$scene/out.bzm") BZM bytes, trace and streams alike on both"
    else
        differ=1
    fi
done
exit "$differ"
