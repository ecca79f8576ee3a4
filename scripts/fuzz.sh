#!/bin/sh
# Builds the BZM reader fuzz target with clang, seeds its corpus from converter outputs and runs it.
#
#   scripts/fuzz.sh [SECONDS]        default 600
#
# Environment: BUILD_DIR (default build-fuzz in the checkout), CORPUS_DIR (default BUILD_DIR/corpus),
# ASE2BZM_SHARED (default ../shared beside the checkout, for the scene generator), JOBS (default 4).
# Inputs that crash, leak or take longer than 10 s land in BUILD_DIR/findings/.
set -eu

seconds=${1:-600}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-fuzz}
corpus=${CORPUS_DIR:-$build/corpus}
shared=${ASE2BZM_SHARED:-$repo/../shared}
jobs=${JOBS:-4}

cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASE2BZM_FUZZ=ON -DASE2BZM_TESTS=OFF >/dev/null
cmake --build "$build" --target bzm_fuzz ase2bzm -j "$jobs"

mkdir -p "$corpus" "$build/findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The converter writes its trace log into the working directory, so it runs inside $work.
convert() {  # convert SCENE.ase NAME
    if (cd "$work" && "$build/ase2bzm" "$1" out.bzm >/dev/null 2>&1); then
        mv "$work/out.bzm" "$corpus/$2.bzm"
    else
        echo "fuzz.sh: converting $1 failed, not seeded" >&2
    fi
}

for scene in "$repo"/examples/*.ase; do
    [ -f "$scene" ] && convert "$scene" "example-$(basename "$scene" .ase)"
done

generator="$shared/tools/gen_ase.py"
if [ -f "$generator" ] && command -v python3 >/dev/null 2>&1; then
    # Small scenes: the fuzzer runs faster on short inputs and mutates every record kind in them.
    for scene in "rooms 40" "rooms 200" "mixed 60" "terrain 50" "sphere 60" "soup 10"; do
        set -- $scene
        python3 "$generator" --kind "$1" --size "$2" -o "$work/scene.ase"
        convert "$work/scene.ase" "generated-$1-$2"
    done
else
    echo "fuzz.sh: no scene generator at $generator, seeding from the examples only" >&2
fi

echo "fuzz.sh: $(ls "$corpus" | wc -l) inputs in $corpus, fuzzing for $seconds s" >&2
"$build/fuzz/bzm_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/" "$corpus"
