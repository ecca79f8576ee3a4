#!/usr/bin/env bash
# Checks that the converter's default run did not change: builds a base revision and the working tree, runs both
# on the same inputs and compares everything a run leaves behind, byte for byte.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: scripts/compare-runs.sh [--full] [--keep] [--inputs-only] [REVISION]

Builds ase2bzm from REVISION (default origin/main, or HEAD when there is no origin/main) in a git worktree
and from the working tree, runs both as `ase2bzm IN.ase out.bzm` on every input, each run in an empty
directory with stdin from /dev/null, and compares exit code, stdout, stderr, zorvexout.txt, out.bzm and the
list of files left in the directory. Prints one line per differing input and stream, then
`compare: N inputs, N identical, N differ`. Exits 0 only when every input is identical.

Inputs: the corpus (../shared/corpus/*.ase), examples/*.ase, scenes from ../shared/tools/gen_ase.py and
gen_chain.py (cached in build-compare/scenes), a few small odd scenes written here, and two error runs
(missing input, missing output directory).

Options:
  --full         also the large scenes (5000 triangles and longer chains)
  --keep         keep the run directories in build-compare/runs for inspection (up to 10 GB)
  --inputs-only  list the inputs and exit, without building or running anything
  -h, --help     this text

Environment:
  JOBS        parallel builds and runs (default 6)
  NEW_ARGS    extra arguments for the new binary only, before the two paths (e.g. "--threads 4")
  BASE_ARGS   the same for the base binary
  TIMEOUT     seconds one run may take before it is stopped (default 600; exit code 124 then)
  ASE2BZM_SHARED  the shared folder with corpus/ and tools/ (default ../shared beside the checkout)

Build directories: build-compare/base-src (worktree of REVISION), build-compare/base (reused while the
revision's commit is the same), build-compare/new. Remove the worktree with
`git worktree remove --force build-compare/base-src`.
EOF
}

die() { echo "compare-runs.sh: $*" >&2; exit 2; }

full=0 keep=0 inputs_only=0 rev=
while (($# > 0)); do
    case $1 in
        -h|--help) usage; exit 0 ;;
        --full) full=1 ;;
        --keep) keep=1 ;;
        --inputs-only) inputs_only=1 ;;
        -*) die "unknown option $1 (see --help)" ;;
        *) [[ -z $rev ]] || die "more than one revision given"; rev=$1 ;;
    esac
    shift
done

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shared=${ASE2BZM_SHARED:-$repo/../shared}
out=$repo/build-compare
scenes=$out/scenes
runs=$out/runs
jobs=${JOBS:-6}
limit=${TIMEOUT:-600}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "JOBS must be a positive number, not '$jobs'"
[[ $limit =~ ^[1-9][0-9]*$ ]] || die "TIMEOUT must be a positive number of seconds, not '$limit'"
read -r -a new_args <<<"${NEW_ARGS:-}"
read -r -a base_args <<<"${BASE_ARGS:-}"

# ---------------------------------------------------------------------------------------------------------------
# The input list. Each input is a display name, the input path handed to the converter and the output path.
# Generated scenes are described by their generator arguments and made only when the run needs them.

names=() inputs=() outputs=() recipes=()
add() {  # add NAME INPUT OUTPUT [RECIPE]
    names+=("$1"); inputs+=("$2"); outputs+=("$3"); recipes+=("${4:-}")
}

gen_ase=$shared/tools/gen_ase.py
gen_chain=$shared/tools/gen_chain.py
have_python=0
command -v python3 >/dev/null 2>&1 && have_python=1

# A cached scene's file name holds its arguments and the generator's checksum, so a changed generator or
# changed arguments never reuse an old file.
scene_file() {  # scene_file GENERATOR ARGS...
    local tool=$1; shift
    local sum key
    sum=$(cksum <"$tool" | cut -d' ' -f1)
    key=$(printf '%s_' "$(basename "$tool" .py)" "$@" | tr -c 'A-Za-z0-9._-' '_' | sed 's/_-*/_/g; s/_*$//')
    echo "$scenes/$key-$sum.ase"
}

notes=()
if [[ -d $shared/corpus ]]; then
    for f in "$shared"/corpus/*.ase; do
        [[ -f $f ]] && add "corpus/$(basename "$f")" "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" out.bzm
    done
else
    notes+=("no corpus at $shared/corpus, running without it")
fi
for f in "$repo"/examples/*.ase; do
    [[ -f $f ]] && add "examples/$(basename "$f")" "$f" out.bzm
done

generated=()  # "GENERATOR ARGS..." lines
sizes=(50 300 1500)
for kind in rooms terrain sphere soup mixed; do
    for size in "${sizes[@]}"; do generated+=("gen_ase --kind $kind --size $size"); done
done
if ((full)); then
    for kind in rooms terrain mixed; do generated+=("gen_ase --kind $kind --size 5000"); done
fi
generated+=(
    "gen_ase --kind rooms --size 300 --crlf"
    "gen_ase --kind mixed --size 300 --crlf"
    "gen_ase --kind rooms --size 300 --no-tverts"
    "gen_ase --kind soup --size 300 --no-tverts"
    "gen_ase --kind rooms --size 300 --no-lines"
    "gen_ase --kind mixed --size 300 --no-lines"
    "gen_ase --kind rooms --size 300 --no-collision"
    "gen_ase --kind mixed --size 300 --no-collision"
    "gen_ase --kind rooms --size 300 --interleave"
    "gen_ase --kind mixed --size 300 --interleave"
    "gen_ase --kind rooms --size 300 --materials 12"
    "gen_ase --kind soup --size 300 --materials 12"
    "gen_ase --kind terrain --size 300 --materials 12"
    "gen_ase --kind mixed --size 1500 --materials 12 --interleave --crlf"
    "gen_ase --kind rooms --size 300 --seed 2"
    "gen_ase --kind rooms --size 300 --seed 3"
    "gen_ase --kind soup --size 300 --seed 2"
    "gen_ase --kind sphere --size 300 --seed 2"
    "gen_ase --kind mixed --size 300 --seed 7"
    "gen_ase --kind terrain --size 300 --seed 5"
    "gen_chain 200"
    "gen_chain 1000"
    "gen_chain 200 --line"
    "gen_chain 200 --materials 1000"
)
if ((full)); then
    generated+=("gen_chain 3000" "gen_chain 1000 --line --materials 1000")
fi
if ((have_python)) && [[ -f $gen_ase && -f $gen_chain ]]; then
    for g in "${generated[@]}"; do
        read -r -a words <<<"$g"
        tool=$shared/tools/${words[0]}.py
        add "${words[*]}" "$(scene_file "$tool" "${words[@]:1}")" out.bzm "$g"
    done
else
    notes+=("no python3 or no generators in $shared/tools, running without generated scenes")
fi

# Small odd scenes, written by this script itself.
odd_scenes=(empty materials-only no-faces collision-only line-only exponents bad-vertex-index crlf)
for o in "${odd_scenes[@]}"; do add "odd/$o" "$scenes/odd-$o.ase" out.bzm "odd $o"; done

# The error paths: an input that does not exist and an output directory that does not exist.
add "error/missing-input" "$scenes/does-not-exist.ase" out.bzm
add "error/missing-output-dir" "$repo/examples/box_room.ase" no-such-dir/out.bzm

if ((inputs_only)); then
    for i in "${!names[@]}"; do
        printf '%-60s ase2bzm %s %s\n' "${names[i]}" "${inputs[i]}" "${outputs[i]}"
    done
    for n in "${notes[@]}"; do echo "compare: $n"; done
    echo "compare: ${#names[@]} inputs"
    exit 0
fi

for n in "${notes[@]}"; do echo "compare: $n"; done

# ---------------------------------------------------------------------------------------------------------------
# Builds.

command -v git >/dev/null 2>&1 || die "git is needed"
command -v cmake >/dev/null 2>&1 || die "cmake is needed"
if [[ -z $rev ]]; then
    if git -C "$repo" rev-parse --verify -q origin/main >/dev/null; then rev=origin/main; else rev=HEAD; fi
fi
commit=$(git -C "$repo" rev-parse --verify -q "$rev^{commit}") || die "no such revision: $rev"
mkdir -p "$out" "$scenes"

build() {  # build SOURCE BUILD_DIR LOG
    # A build of another revision may have left a converter where this one's layout puts none; only the
    # program linked now may be found afterwards.
    rm -f "$2/ase2bzm" "$2/src/ase2bzm"
    if ! { cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DASE2BZM_TESTS=OFF &&
           cmake --build "$2" --target ase2bzm -j "$jobs"; } >"$3" 2>&1; then
        tail -n 40 "$3" >&2
        die "building $1 failed, log in $3"
    fi
}

# The converter sits in src/ of a build of the per-folder layout, at the top of older ones.
binary_in() { if [[ -x $1/src/ase2bzm ]]; then echo "$1/src/ase2bzm"; else echo "$1/ase2bzm"; fi; }

started=$SECONDS
base_src=$out/base-src
base_build=$out/base
if [[ -x $(binary_in "$base_build") && -f $base_build/.commit && $(<"$base_build/.commit") == "$commit" ]]; then
    echo "compare: base $rev = ${commit:0:12}, reusing its build"
else
    echo "compare: base $rev = ${commit:0:12}, building"
    git -C "$repo" worktree prune
    if [[ -e $base_src/.git ]]; then
        git -C "$base_src" checkout -q --force --detach "$commit"
        git -C "$base_src" clean -q -fdx
    else
        rm -rf "$base_src"
        git -C "$repo" worktree add -q --detach "$base_src" "$commit"
    fi
    rm -f "$base_build/.commit"
    build "$base_src" "$base_build" "$out/base-build.log"
    echo "$commit" >"$base_build/.commit"
fi
echo "compare: new = working tree of $repo, building"
build "$repo" "$out/new" "$out/new-build.log"
base_bin=$(binary_in "$base_build")
new_bin=$(binary_in "$out/new")
echo "compare: builds took $((SECONDS - started)) s"

# ---------------------------------------------------------------------------------------------------------------
# Scenes.

write_odd() {  # write_odd NAME FILE
    local header=$'*3DSMAX_ASCIIEXPORT\t200\n'
    local material=$'*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME "brick"\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP "C:\\maps\\brick.tga"\n\t\t}\n\t}\n}\n'
    local planes=$'*COLLISION_VOLUMES 1 {\n\t*COLLISION_PLANES 6 {\n\t\t*COLLISION_PLANE 0\t1.0000\t0.0000\t0.0000\t-1.0000\n\t\t*COLLISION_PLANE 1\t-1.0000\t0.0000\t0.0000\t0.0000\n\t\t*COLLISION_PLANE 2\t0.0000\t1.0000\t0.0000\t-1.0000\n\t\t*COLLISION_PLANE 3\t0.0000\t-1.0000\t0.0000\t0.0000\n\t\t*COLLISION_PLANE 4\t0.0000\t0.0000\t1.0000\t-1.0000\n\t\t*COLLISION_PLANE 5\t0.0000\t0.0000\t-1.0000\t0.0000\n\t}\n}\n'
    local line=$'*SHAPEOBJECT {\n\t*NODE_NAME "wire"\n\t*SHAPE_LINECOUNT 1\n\t*SHAPE_LINE 0 {\n\t\t*SHAPE_VERTEXCOUNT 3\n\t\t*SHAPE_VERTEX_KNOT    0\t-2.0000\t0.5000\t0.2500\n\t\t*SHAPE_VERTEX_KNOT    1\t2.0000\t0.5000\t0.2500\n\t\t*SHAPE_VERTEX_KNOT    2\t2.0000\t-3.0000\t0.2500\n\t}\n}\n'
    mesh() {  # mesh V0 V1 V2 FACE: one triangle object with the given vertex lines and face line
        printf '*GEOMOBJECT {\n\t*NODE_NAME "tri"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n'
        printf '\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX    0\t%s\n\t\t\t*MESH_VERTEX    1\t%s\n\t\t\t*MESH_VERTEX    2\t%s\n\t\t}\n' "$1" "$2" "$3"
        printf '\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE    0:    A:    %s\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n\t\t}\n' "$4"
        printf '\t\t*MESH_NUMTVERTEX 0\n\t}\n\t*MATERIAL_REF 0\n}\n'
    }
    local face='0 B:    1 C:    2 AB:    1 BC:    1 CA:    1'
    case $1 in
        empty) : ;;
        materials-only) printf '%s%s' "$header" "$material" ;;
        no-faces) printf '%s%s*GEOMOBJECT {\n\t*NODE_NAME "nothing"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 0\n\t\t*MESH_NUMFACES 0\n\t\t*MESH_NUMTVERTEX 0\n\t}\n\t*MATERIAL_REF 0\n}\n' "$header" "$material" ;;
        collision-only) printf '%s%s' "$header" "$planes" ;;
        line-only) printf '%s%s' "$header" "$line" ;;
        exponents)
            printf '%s%s' "$header" "$material"
            mesh $'-1.5e0\t+0.0E+00\t-0' $'2.5E+1\t-1e-3\t+.5' $'0.0000\t1.25e1\t-0.0000' "$face"
            printf '%s' "$line" ;;
        bad-vertex-index)
            printf '%s%s' "$header" "$material"
            mesh $'0.0000\t0.0000\t0.0000' $'1.0000\t0.0000\t0.0000' $'0.0000\t1.0000\t0.0000' \
                '0 B:    1 C:    7 AB:    1 BC:    1 CA:    1' ;;
        crlf)
            { printf '%s%s' "$header" "$material"
              mesh $'0.0000\t0.0000\t0.0000' $'4.0000\t0.0000\t0.0000' $'0.0000\t4.0000\t0.0000' "$face"
              printf '%s%s' "$line" "$planes"; } | sed 's/$/\r/' ;;
        *) die "unknown odd scene $1" ;;
    esac >"$2.tmp"
    mv "$2.tmp" "$2"
}

make_scene() {  # make_scene INDEX
    local recipe=${recipes[$1]} file=${inputs[$1]} words
    read -r -a words <<<"$recipe"
    case ${words[0]:-} in
        '') ;;
        odd) write_odd "${words[1]}" "$file" ;;
        gen_ase|gen_chain)
            [[ -f $file ]] && return 0
            python3 "$shared/tools/${words[0]}.py" "${words[@]:1}" -o "$file.tmp.$$" ||
                die "generating ${names[$1]} failed"
            mv "$file.tmp.$$" "$file" ;;
    esac
}

started=$SECONDS
for i in "${!names[@]}"; do make_scene "$i"; done
echo "compare: scenes ready in $((SECONDS - started)) s"

# ---------------------------------------------------------------------------------------------------------------
# Runs. Every input runs in runs/NNN/{base,new}; the streams go beside those directories, so the converter
# sees an empty working directory. A result file per input lists its differences, one per line.

one_run() {  # one_run DIR BINARY INPUT OUTPUT ARGS...
    local dir=$1 bin=$2 in=$3 outp=$4
    shift 4
    mkdir -p "$dir"
    (cd "$dir" && exec timeout "$limit" "$bin" "$@" "$in" "$outp" </dev/null >"$dir.stdout" 2>"$dir.stderr")
    echo $? >"$dir.exit"
}

# Prints the first difference of two files, relative to the run directory: cmp's line and, for text, the
# two differing lines (cut short).
show_difference() {  # show_difference A B
    local first line
    first=$(cmp -- "$1" "$2" 2>&1 | head -n 1)
    echo "    $first"
    line=$(sed -n 's/.* line \([0-9]*\)$/\1/p' <<<"$first")
    if [[ -n $line ]] && grep -Iq . "$1" 2>/dev/null; then
        printf '    base: %s\n    new:  %s\n' "$(sed -n "${line}{p;q}" "$1" | cut -c1-160)" \
            "$(sed -n "${line}{p;q}" "$2" | cut -c1-160)"
    elif [[ -n $line ]]; then
        echo "    sizes: base $(stat -c %s "$1"), new $(stat -c %s "$2")"
    fi
}

compare_one() {  # compare_one INDEX
    set +e
    local dir
    dir=$runs/$(printf '%03d' "$1")
    rm -rf "$dir"
    one_run "$dir/base" "$base_bin" "${inputs[$1]}" "${outputs[$1]}" "${base_args[@]}"
    one_run "$dir/new" "$new_bin" "${inputs[$1]}" "${outputs[$1]}" "${new_args[@]}"
    (cd "$dir/base" && find . | LC_ALL=C sort >"../base.files")
    (cd "$dir/new" && find . | LC_ALL=C sort >"../new.files")
    {
        cd "$dir"
        if ! cmp -s base.exit new.exit; then
            echo "${names[$1]}: exit code: base $(<base.exit), new $(<new.exit)"
        fi
        local stream a b
        for stream in stdout stderr zorvexout.txt out.bzm files; do
            case $stream in
                stdout|stderr|files) a=base.$stream b=new.$stream ;;
                *) a=base/$stream b=new/$stream ;;
            esac
            if [[ ! -e $a && ! -e $b ]]; then
                continue
            elif [[ ! -e $a || ! -e $b ]]; then
                echo "${names[$1]}: $stream: only $([[ -e $a ]] && echo base || echo new) wrote it"
            elif ! cmp -s "$a" "$b"; then
                echo "${names[$1]}: $stream differs"
                show_difference "$a" "$b"
            fi
        done
    } >"$dir.result"
    ((keep)) || rm -rf "$dir"
    return 0
}

# Largest inputs start first so that the parallel runs end together; results are printed in list order.
order=()
while read -r _ i; do order+=("$i"); done < <(
    for i in "${!names[@]}"; do echo "$(stat -c %s "${inputs[i]}" 2>/dev/null || echo 0) $i"; done | sort -k1,1nr -k2,2n)

started=$SECONDS
rm -rf "$runs"
mkdir -p "$runs"
running=0
for i in "${order[@]}"; do
    compare_one "$i" &
    if ((++running >= jobs)); then
        wait -n || true
        ((running--))
    fi
done
wait

differ=0
for i in "${!names[@]}"; do
    result=$runs/$(printf '%03d' "$i").result
    [[ -f $result ]] || { echo "${names[i]}: no result (the comparison itself failed)"; ((++differ)); continue; }
    if [[ -s $result ]]; then
        cat "$result"
        ((++differ))
    fi
done
((keep)) || rm -rf "$runs"
((keep)) && echo "compare: run directories kept in $runs (numbered in --inputs-only order from 000)"
echo "compare: runs took $((SECONDS - started)) s"
total=${#names[@]}
echo "compare: $total inputs, $((total - differ)) identical, $differ differ"
((differ == 0))
