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

# The arm64 libraries that the cross-build for 64-bit ARM links its tests with (scripts/cross-aarch64.sh), from the
# archive's arm64 packages. An archive without them leaves the machine as it was: the cross-build then compiles
# without its tests.
cross_packages=(libtbb-dev:arm64 libgtest-dev:arm64 libassimp-dev:arm64 libstb-dev:arm64 zlib1g-dev:arm64)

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
cross_missing=()
for package in "${cross_packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || cross_missing+=("$package")
done
if ((${#missing[@]} == 0 && ${#cross_missing[@]} == 0)); then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "install-deps.sh: these packages are missing: ${missing[*]} ${cross_missing[*]}" >&2
        echo "install-deps.sh: not root and no sudo here; as root, run:" >&2
        if ((${#missing[@]} > 0)); then
            echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        fi
        if ((${#cross_missing[@]} > 0)); then
            echo "  dpkg --add-architecture arm64 && apt-get update &&" \
                "apt-get install -y --no-install-recommends ${cross_missing[*]}" >&2
        fi
        # The ARM libraries alone are not needed to build, test or convert: only the cross-build's tests miss them.
        ((${#missing[@]} == 0)) && exit 0
        exit 1
    fi
fi
if ((${#missing[@]} > 0)); then
    echo "== installing ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi

# True when the package lists offer every package named.
offered() {
    local package policy
    for package in "$@"; do
        policy=$(apt-cache policy "$package" 2>/dev/null)
        [[ -n $policy && $policy != *"Candidate: (none)"* ]] || return 1
    done
}

# The arm64 architecture, when this machine lacks it, is added for the update and the install and taken away again
# when the archive has no arm64 lists or packages: every later update would otherwise fail or warn on it.
install_cross() {
    local added=0
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        "${as_root[@]}" dpkg --add-architecture arm64 || return 1
        added=1
    fi
    if "${as_root[@]}" apt-get update && offered "${cross_missing[@]}" &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            "${cross_missing[@]}" </dev/null; then
        return 0
    fi
    if ((added)); then
        "${as_root[@]}" dpkg --remove-architecture arm64 && "${as_root[@]}" apt-get update || true
    fi
    return 1
}
if ((${#cross_missing[@]} > 0)); then
    echo "== installing ${cross_missing[*]}"
    install_cross ||
        echo "install-deps.sh: this archive has no arm64 packages; the ARM cross-build compiles without its tests" >&2
fi
