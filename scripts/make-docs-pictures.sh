#!/usr/bin/env bash
# Makes the pictures of the README: bzmdump's plan and 3D view of the bundled box room example.
#
#   scripts/make-docs-pictures.sh
#
# Builds ase2bzm and bzmdump in BUILD_DIR (default build), converts examples/box_room.ase, writes
# docs/box_room_plan.svg with `bzmdump --svg` and renders it to docs/box_room_plan.png with rsvg-convert
# (Debian package librsvg2-bin). With the scene generator beside the checkout (../shared/tools/gen_ase.py)
# it does the same for a generated level of rooms: docs/rooms_plan.svg and .png. With chromium installed it
# also opens the `bzmdump --html` page of each in headless Chromium and keeps a screenshot of it:
# docs/box_room_3d.png, and docs/rooms_3d.png with a polygon in the middle clicked, its BSP path shown.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
gen=${GEN_ASE:-$root/../shared/tools/gen_ase.py}
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make-docs-pictures: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
    exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ase2bzm bzmdump -j4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs"

# plan NAME SCENE: converts SCENE in the scratch folder, so that the plan is titled NAME.bzm.
plan() {
    local name=$1 scene=$2
    (cd "$work" && "$build/src/ase2bzm" "$scene" "$name.bzm" >/dev/null)
    (cd "$work" && "$build/src/bzmdump" --svg "$name.svg" "$name.bzm")
    rsvg-convert "$work/$name.svg" -o "$work/$name.png"
    mv "$work/$name.svg" "$root/docs/${name}_plan.svg"
    mv "$work/$name.png" "$root/docs/${name}_plan.png"
    echo "docs/${name}_plan.svg, docs/${name}_plan.png"
}

# view3d NAME SETTINGS: the 3D view of the NAME.bzm that plan converted, with SETTINGS after its '#'.
view3d() {
    local name=$1 settings=$2 sandbox=()
    if ! command -v chromium >/dev/null 2>&1; then
        echo "make-docs-pictures: chromium is missing (apt-get install chromium): no 3D views" >&2
        return
    fi
    ((EUID == 0)) && sandbox=(--no-sandbox)
    (cd "$work" && "$build/src/bzmdump" --html "$name.html" "$name.bzm" 2>/dev/null)
    chromium --headless --disable-gpu --enable-unsafe-swiftshader --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync "${sandbox[@]}" \
        --user-data-dir="$work/profile-$name" --window-size=1200,800 --virtual-time-budget=30000 \
        --screenshot="$work/${name}_3d.png" "file://$work/$name.html#size=1200x800&$settings" 2>/dev/null
    mv "$work/${name}_3d.png" "$root/docs/${name}_3d.png"
    echo "docs/${name}_3d.png"
}

plan box_room "$root/examples/box_room.ase"
view3d box_room "view=iso"
if [[ -f "$gen" ]]; then
    python3 "$gen" --kind rooms --size 3000 --seed 1 -o "$work/rooms.ase"
    plan rooms "$work/rooms.ase"
    view3d rooms "view=iso&pick=600,400"
fi
