#!/usr/bin/env bash
# Converter benchmarks: builds the Release targets, makes (and caches) generated scenes, prints the tables.
#
#   bench/run.sh           everything, about three minutes
#   bench/run.sh --quick   the small sizes only, well under a minute
#
# BENCH_BUILD (default build-bench), GEN_ASE (the scene generator) and CORPUS (real exports) may be
# set in the environment. Generated scenes are kept in $BENCH_BUILD/bench-data and made only once.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=$build/bench-data
gen=${GEN_ASE:-$root/../shared/tools/gen_ase.py}
corpus=${CORPUS:-$root/../shared/corpus}
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ase2bzm ase2bzm_bench views_bench -j4 >/dev/null
bench=$build/bench/ase2bzm_bench
exe=$build/ase2bzm
mkdir -p "$data"

# Path of a generated scene, made on first use.
scene() {
    local kind=$1 size=$2 file="$data/$1-$2.ase"
    if [[ ! -s "$file" ]]; then
        echo "  generating $kind $size ..." >&2
        python3 "$gen" --kind "$kind" --size "$size" -o "$file.part"
        mv "$file.part" "$file"
    fi
    printf '%s\n' "$file"
}

scenes() {
    local kind=$1
    shift
    for size in "$@"; do scene "$kind" "$size"; done
}

if ((quick)); then
    pool_sizes=(25000 50000)
    rooms_sizes=(250 500 1000 2000)
    sphere_sizes=(250 500)
    soup_sizes=(250 500)
    convert_scenes=("$(scene rooms 2000)" "$(scene soup 250)")
else
    pool_sizes=(25000 50000 100000 200000)
    rooms_sizes=(250 500 1000 2000 4000)
    sphere_sizes=(250 500 1000)
    soup_sizes=(250 500 1000)
    convert_scenes=("$(scene rooms 8000)" "$(scene soup 500)" "$(scene sphere 500)")
fi
for f in max-mob-39-objects.ase max-house-35-objects.ase; do
    [[ -f "$corpus/$f" ]] && convert_scenes+=("$corpus/$f")
done

echo "== Trace formatting"
"$bench" format
echo
echo "== Parse and vertex pool fill (rooms; ns/corner stays flat when filling is linear)"
mapfile -t files < <(scenes rooms "${pool_sizes[@]}")
"$bench" pool "${files[@]}"
echo
echo "== BSP build with its log (the log goes to a temporary file)"
mapfile -t files < <(scenes rooms "${rooms_sizes[@]}"; scenes sphere "${sphere_sizes[@]}"; scenes soup "${soup_sizes[@]}")
"$bench" build "${files[@]}"
echo
echo "== Whole conversion by the executable"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-30s %5s %9s %9s %9s %9s %10s\n' scene exit "wall s" "log MB" "out MB" "bzm KB" "peak MB"
for input in "${convert_scenes[@]}"; do
    (
        cd "$work"
        start=$(date +%s.%N)
        if [[ -x /usr/bin/time ]]; then
            set +e
            /usr/bin/time -f %M -o rss.txt "$exe" "$input" out.bzm >stdout.txt
            rc=$?
            set -e
            rss=$(tail -n 1 rss.txt)
        else
            set +e
            "$exe" "$input" out.bzm >stdout.txt
            rc=$?
            set -e
            rss=0
        fi
        end=$(date +%s.%N)
        size() { [[ -f "$1" ]] && stat -c %s "$1" || echo 0; }
        awk -v name="$(basename "$input")" -v rc="$rc" -v s="$start" -v e="$end" -v logbytes="$(size zorvexout.txt)" \
            -v out="$(size stdout.txt)" -v bzm="$(size out.bzm)" -v rss="$rss" \
            'BEGIN { printf "%-30s %5d %9.2f %9.1f %9.1f %9.1f %10.1f\n", name, rc, e - s, logbytes / 1e6, out / 1e6,
                     bzm / 1e3, rss / 1024 }'
        rm -f zorvexout.txt stdout.txt out.bzm rss.txt
    )
done

echo
echo "== bzmdump views: OBJ and SVG export, each from the file on disk to its files, against one reading"
echo "   (goal for the made 200000-triangle terrain: under 3 s each and at most 3x the reading)"
views=$(mktemp -d)
trap 'rm -rf "$work" "$views"' EXIT
(cd "$views" && "$exe" "$(scene rooms 2000)" rooms-2000.bzm >/dev/null)
"$build/bench/views_bench" "$views" "$views/rooms-2000.bzm"
