#!/bin/sh
# Builds a libFuzzer target with clang, seeds its corpus and runs it.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]        TARGET bzm (default) or convert; SECONDS default 600
#
# bzm:     bytes as a BZM file through loading, every check and the dump; seeded with converter outputs.
# convert: bytes as an ASE, glTF or OBJ scene through the whole conversion, the file written to memory and
#          then checked as bzmdump --check does; seeded with the examples, small generated scenes, the small
#          corpus scenes and the Blender OBJ.
#
# Environment: BUILD_DIR (default build-fuzz in the checkout), CORPUS_DIR (default BUILD_DIR/corpus for bzm,
# BUILD_DIR/corpus-convert for convert), ASE2BZM_SHARED (default ../shared beside the checkout, for the scene
# generator and the corpus), JOBS (default 4: build jobs and fuzzing processes).
# Inputs that crash, leak or take longer than 10 s land in BUILD_DIR/findings/; the convert target's standard
# error is closed while it runs, so run a finding again (BUILD_DIR/fuzz/convert_fuzz FILE) to see its report.
set -eu

target=bzm
case ${1:-} in
    bzm | convert) target=$1; shift ;;
esac
seconds=${1:-600}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-fuzz}
shared=${ASE2BZM_SHARED:-$repo/../shared}
jobs=${JOBS:-4}
if [ "$target" = bzm ]; then
    corpus=${CORPUS_DIR:-$build/corpus}
else
    corpus=${CORPUS_DIR:-$build/corpus-convert}
fi

cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASE2BZM_FUZZ=ON -DASE2BZM_TESTS=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzz" ase2bzm -j "$jobs"

mkdir -p "$corpus" "$build/findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The converter writes its trace log into the working directory, so it runs inside $work.
convert() {  # convert SCENE.ase NAME
    if (cd "$work" && "$build/src/ase2bzm" "$1" out.bzm >/dev/null 2>&1); then
        mv "$work/out.bzm" "$corpus/$2.bzm"
    else
        echo "fuzz.sh: converting $1 failed, not seeded" >&2
    fi
}

seed() {  # seed SCENE.ase NAME: the scene itself for the convert target, its BZM file for the bzm target
    if [ "$target" = bzm ]; then
        convert "$1" "$2"
    else
        cp "$1" "$corpus/$2.ase"
    fi
}

for scene in "$repo"/examples/*.ase; do
    [ -f "$scene" ] && seed "$scene" "example-$(basename "$scene" .ase)"
done
# The convert target also reads glTF and OBJ text: the glTF example (its buffer inside it) and the Blender OBJ.
if [ "$target" = convert ]; then
    for scene in "$repo"/examples/*.gltf "$repo"/tests/fixtures/blender/level.obj; do
        [ -f "$scene" ] && cp "$scene" "$corpus/import-$(basename "$scene")"
    done
fi

generator="$shared/tools/gen_ase.py"
if [ -f "$generator" ] && command -v python3 >/dev/null 2>&1; then
    if [ "$target" = bzm ]; then
        # Small scenes: the fuzzer runs faster on short inputs and mutates every record kind in them.
        scenes="rooms-40 rooms-200 mixed-60 terrain-50 sphere-60 soup-10"
        options=
    else
        # The smallest scenes of every kind: each run converts a whole scene, so short ones keep it fast.
        scenes="rooms-8 mixed-8 terrain-8 sphere-8 soup-8"
        options=--no-tverts
    fi
    for scene in $scenes; do
        kind=${scene%-*}
        size=${scene#*-}
        python3 "$generator" --kind "$kind" --size "$size" $options -o "$work/scene.ase"
        seed "$work/scene.ase" "generated-$kind-$size"
    done
else
    echo "fuzz.sh: no scene generator at $generator, seeding from the examples only" >&2
fi

if [ "$target" = convert ]; then
    for scene in "$shared"/corpus/*.ase; do
        [ -f "$scene" ] && [ "$(wc -c <"$scene")" -le 16384 ] && seed "$scene" "corpus-$(basename "$scene" .ase)"
    done
fi

echo "fuzz.sh: $(ls "$corpus" | wc -l) inputs in $corpus, fuzzing ${target}_fuzz for $seconds s with $jobs processes" >&2
set -- -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/"
if [ "$jobs" -gt 1 ]; then
    set -- "$@" -fork="$jobs"
fi
if [ "$target" = convert ]; then
    # The converter reports a scene without faces on standard error, once per run.
    set -- "$@" -max_len=65536 -close_fd_mask=2
fi
"$build/fuzz/${target}_fuzz" "$@" "$corpus"
