#!/usr/bin/env bash
# Installs the Debian packages that building, testing and fuzzing need, and only those that are missing.
#
# The one list of the project's packages: the README's first command and .ci/run both call this script, so the
# list is kept here alone. Runs apt-get as root, or through sudo when it is not root; says what to run when
# neither is possible. Exits 0 at once when everything is present.
set -euo pipefail

# Building the two tools and converting the example.
build_packages=(
    cmake make g++
    libcli11-dev    # option parsing
    libtbb-dev      # oneTBB, the converter's parallel loops
    nlohmann-json3-dev  # bzmdump --json
    libassimp-dev   # the scene formats of modelling tools; the OBJ reader of the tests
    libstb-dev      # image decoding for the 3D view's textures
)
# The tests: GoogleTest, rendering of the SVG plans, the browser view, the consumer project, the fuzz targets and
# the cross-build for 64-bit ARM run under emulation.
test_packages=(
    libgtest-dev
    librsvg2-bin
    chromium
    ninja-build
    clang libclang-rt-14-dev
    qemu-user-static g++-aarch64-linux-gnu
)

packages=("${build_packages[@]}" "${test_packages[@]}")

native=$(dpkg --print-architecture)
missing=()
for package in "${packages[@]}"; do
    # Installed means installed, not merely known: dpkg -s also answers for a package that was removed. A package
    # installed for a second architecture too (libtbb-dev and libgtest-dev for the ARM build) has a line for each;
    # the one of this machine's architecture counts.
    status=$(dpkg-query -W -f='${Status} ${Architecture}\n' "$package" 2>/dev/null || true)
    grep -qxE "install ok installed ($native|all)" <<<"$status" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
        echo "install-deps.sh: not root and no sudo here; as root, run:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
fi
echo "== installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
