#!/usr/bin/env bash
# Converter benchmarks: builds the Release targets, makes (and caches) generated scenes, prints the tables.
#
#   bench/run.sh           everything: the goals table, then the phase tables (several minutes)
#   bench/run.sh --goals   the goals table only
#   bench/run.sh --quick   the phase tables at the small sizes only, well under a minute
#   bench/run.sh --batch   the batch form's table only
#
# BENCH_BUILD (default build-bench), GEN_ASE and GEN_CHAIN (the scene generators) and CORPUS (real
# exports) may be set in the environment, and BENCH_EXE (see below); BENCH_RUNS (default 3) runs per
# figure, of which the median is shown, BENCH_PAIRS (default 21) pairs for the cost of materials, and BENCH_THREADS (default: the cores available) for the
# all-threads columns. Generated scenes are kept in $BENCH_BUILD/bench-data and made only once.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=$build/bench-data
gen=${GEN_ASE:-$root/../shared/tools/gen_ase.py}
corpus=${CORPUS:-$root/../shared/corpus}
gen_chain=${GEN_CHAIN:-$root/../shared/tools/gen_chain.py}
runs=${BENCH_RUNS:-3}
all_threads=${BENCH_THREADS:-$(nproc)}
quick=0
goals=1
phases=1
[[ "${1:-}" == "--quick" ]] && { quick=1; goals=0; }
[[ "${1:-}" == "--goals" ]] && phases=0
batch_only=0
[[ "${1:-}" == "--batch" ]] && { batch_only=1; phases=0; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ase2bzm ase2bzm_bench views_bench bzmdump -j4 >/dev/null
bench=$build/bench/ase2bzm_bench
exe=$build/src/ase2bzm
[[ -x $exe ]] || exe=$build/ase2bzm
# BENCH_EXE measures another converter in the goals table, an older build for a before-and-after.
exe=${BENCH_EXE:-$exe}
mkdir -p "$data"

# Path of a generated scene, made on first use; a third argument is the seed.
scene() {
    local kind=$1 size=$2 seed=${3:-1} file="$data/$1-$2.ase"
    [[ $seed != 1 ]] && file="$data/$1-$2-seed$seed.ase"
    if [[ ! -s "$file" ]]; then
        echo "  generating $kind $size (seed $seed) ..." >&2
        python3 "$gen" --kind "$kind" --size "$size" --seed "$seed" -o "$file.part"
        mv "$file.part" "$file"
    fi
    printf '%s\n' "$file"
}

# A one-sided chain of N triangles, with M empty materials in front when a second argument is given.
chain() {
    local n=$1 materials=${2:-0} file="$data/chain-$1.ase"
    ((materials > 0)) && file="$data/chain-$1-materials$materials.ase"
    if [[ ! -s "$file" ]]; then
        echo "  generating chain $n (materials $materials) ..." >&2
        local extra=()
        ((materials > 0)) && extra=(--materials "$materials")
        python3 "$gen_chain" "$n" "${extra[@]}" -o "$file.part"
        mv "$file.part" "$file"
    fi
    printf '%s\n' "$file"
}

# A chain of N triangles whose one material has a bitmap name of a mebibyte.
long_name_chain() {
    local n=$1 file="$data/chain-$1-long-name.ase"
    if [[ ! -s "$file" ]]; then
        echo "  generating chain $n with a 1 MiB texture name ..." >&2
        {
            printf '*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME "Long"\n'
            printf '\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP "C:\\maps\\'
            head -c 1048576 /dev/zero | tr '\0' x
            printf '.tga"\n\t\t}\n\t}\n}\n'
            python3 "$gen_chain" "$n"
        } >"$file.part"
        mv "$file.part" "$file"
    fi
    printf '%s\n' "$file"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else print v[int((NR + 1) / 2)] }'; }

# One converter run with THREADS threads in an empty folder, then the copy of what it wrote; prints
# "wall_s rss_kb log_bytes copy_s exit".
measure_once() {
    local input=$1 threads=$2 dir
    dir=$(mktemp -d)
    (
        cd "$dir"
        set +e
        start=$(date +%s.%N)
        ASE2BZM_THREADS=$threads /usr/bin/time -f %M -o rss.txt "$exe" "$input" out.bzm >stdout.txt 2>stderr.txt
        rc=$?
        end=$(date +%s.%N)
        copy_start=$(date +%s.%N)
        cat zorvexout.txt stdout.txt out.bzm >copy 2>/dev/null
        copy_end=$(date +%s.%N)
        set -e
        log=$(stat -c %s zorvexout.txt 2>/dev/null || echo 0)
        awk -v s="$start" -v e="$end" -v r="$(tail -n 1 rss.txt)" -v l="$log" -v cs="$copy_start" -v ce="$copy_end" \
            -v rc="$rc" 'BEGIN { printf "%.4f %s %s %.4f %s\n", e - s, r, l, ce - cs, rc }'

    )
    rm -rf "$dir"
}

# Medians over BENCH_RUNS runs: "wall_s rss_mb log_mb log_mb_per_s copy_s ratio exit".
measure() {
    local input=$1 threads=$2 lines
    lines=$(for ((k = 0; k < runs; ++k)); do measure_once "$input" "$threads"; done)
    local wall rss log copy rc
    wall=$(awk '{ print $1 }' <<<"$lines" | median)
    rss=$(awk '{ print $2 }' <<<"$lines" | median)
    log=$(awk '{ print $3 }' <<<"$lines" | median)
    copy=$(awk '{ print $4 }' <<<"$lines" | median)
    rc=$(awk '{ print $5 }' <<<"$lines" | sort -u | tr '\n' ' ')
    awk -v w="$wall" -v r="$rss" -v l="$log" -v c="$copy" -v rc="$rc" 'BEGIN {
        printf "%.3f %.1f %.1f %.0f %.3f %.1f %s\n", w, r / 1024, l / 1e6, (w > 0 ? l / 1e6 / w : 0), c,
               (c > 0 ? w / c : 0), rc }'
}

# One single-threaded run of a converter in an empty folder; prints "wall_s cpu_s", the cpu time to the
# microsecond (time(1) rounds it to 10 ms, a fifth of the runs measured here).
timed_once() {
    local input=$1 dir
    dir=$(mktemp -d)
    (
        cd "$dir"
        ASE2BZM_THREADS=1 python3 -c '
import os, resource, subprocess, sys, time
with open("stdout.txt", "wb") as out, open("stderr.txt", "wb") as err:
    start = time.perf_counter()
    subprocess.run([sys.argv[1], sys.argv[2], "out.bzm"], stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    wall = time.perf_counter() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.6f} {usage.ru_utime + usage.ru_stime:.6f}")' "$exe" "$input"
    )
    rm -rf "$dir"
}

# The extra time of the materials scene over the plain chain, from pairs of runs one right after the
# other (BENCH_PAIRS, default 21): a run of 50 ms moves by more than the tenth being measured when the
# machine is busy, and the two runs of a pair see the same moment. Medians of the pairs' ratios.
materials_cost() {
    local plain=$1 materials=$2 pairs=${BENCH_PAIRS:-21} k a b
    for ((k = 0; k < pairs; ++k)); do
        a=$(timed_once "$plain")
        b=$(timed_once "$materials")
        printf '%s %s\n' "$a" "$b"
    done | awk '{ wall[NR] = $3 / $1; cpu[NR] = $4 / $2 }
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return v[int((n + 1) / 2)]
        }
        END { printf "   the same from %d pairs of runs side by side: %+.1f%% wall, %+.1f%% cpu (medians of the pair ratios)\n",
                     NR, (median(wall, NR) - 1) * 100, (median(cpu, NR) - 1) * 100 }'
}

goals_table() {
    local -a names inputs
    names+=("rooms 20000") && inputs+=("$(scene rooms 20000 4)")
    names+=("rooms 100000") && inputs+=("$(scene rooms 100000 4)")
    names+=("terrain 20000") && inputs+=("$(scene terrain 20000 4)")
    names+=("soup 300") && inputs+=("$(scene soup 300 4)")
    names+=("sphere 800") && inputs+=("$(scene sphere 800 4)")
    names+=("chain 2000") && inputs+=("$(chain 2000)")
    if [[ -d $corpus ]]; then
        while read -r file; do
            names+=("corpus $(basename "$file" .ase)") && inputs+=("$file")
        done < <(ls -S "$corpus"/*.ase 2>/dev/null | head -n 3)
    fi
    names+=("chain 1922, 1 MiB name") && inputs+=("$(long_name_chain 1922)")
    names+=("chain 300") && inputs+=("$(chain 300)")
    names+=("chain 300, 100000 mtls") && inputs+=("$(chain 300 100000)")

    echo "== Goals: whole conversions, medians of $runs runs, each in an empty folder; copy = cat of the log,"
    echo "   stdout and BZM right after the run; x copy = wall / copy; input and RSS limit in MB"
    printf '%-32s %7s %7s | %-34s | %-34s\n' "" "" "" "1 thread" "$all_threads threads"
    printf '%-32s %7s %7s | %7s %7s %8s %9s | %7s %7s %8s %9s | %8s %4s\n' scene "input" "RSS lim" "wall s" "RSS MB" \
        "log MB/s" "x copy" "wall s" "RSS MB" "log MB/s" "x copy" "log MB" exit
    local i base_chain=0
    for i in "${!inputs[@]}"; do
        local input=${inputs[$i]} one all size
        size=$(stat -L -c %s "$input")
        one=$(measure "$input" 1)
        all=$(measure "$input" "$all_threads")
        read -r w1 r1 l1 s1 c1 x1 e1 <<<"$one"
        read -r wn rn ln sn cn xn en <<<"$all"
        awk -v name="${names[$i]}" -v size="$size" -v w1="$w1" -v r1="$r1" -v s1="$s1" -v x1="$x1" -v wn="$wn" \
            -v rn="$rn" -v sn="$sn" -v xn="$xn" -v l="$l1" -v e="$e1" 'BEGIN {
            printf "%-32s %7.1f %7.0f | %7.3f %7.1f %8.0f %8.1fx | %7.3f %7.1f %8.0f %8.1fx | %8.1f %4s\n", name,
                   size / 1e6, 3 * size / 1e6 + 50, w1, r1, s1, x1, wn, rn, sn, xn, l, e }'
        [[ ${names[$i]} == "chain 300" ]] && base_chain=$w1
        if [[ ${names[$i]} == "chain 300, 100000 mtls" ]]; then
            awk -v b="$base_chain" -v m="$w1" 'BEGIN {
                printf "   100000 materials in front of chain 300: %+.0f%% time on one thread (the medians above)\n",
                       (b > 0 ? (m / b - 1) * 100 : 0) }'
            materials_cost "$(chain 300)" "$input"
        fi
    done
}

# The same level as .ase and as .glb, made from a generated scene by bench/ase-to-glb.py.
glb_of() {
    local ase=$1 file="${1%.ase}.glb"
    if [[ ! -s "$file" ]]; then
        echo "  writing $(basename "$file") ..." >&2
        python3 "$root/bench/ase-to-glb.py" "$ase" "$file.part"
        mv "$file.part" "$file"
    fi
    printf '%s\n' "$file"
}

# One run with --no-trace -q in an empty folder; prints "wall_s rss_kb exit".
quiet_once() {
    local input=$1 dir
    dir=$(mktemp -d)
    (
        cd "$dir"
        set +e
        start=$(date +%s.%N)
        /usr/bin/time -f %M -o rss.txt "$exe" --no-trace -q "$input" out.bzm >/dev/null 2>stderr.txt
        rc=$?
        end=$(date +%s.%N)
        set -e
        awk -v s="$start" -v e="$end" -v r="$(tail -n 1 rss.txt)" -v rc="$rc" 'BEGIN { printf "%.4f %s %s\n", e - s, r, rc }'
    )
    rm -rf "$dir"
}

# Goal: the glTF level converts in at most the time of the same level as ASE, within 3x its input plus 50 MB.
import_table() {
    local ase glb
    ase=$(scene rooms 1000000 4)
    glb=$(glb_of "$ase")
    echo "== Goals: a 1000000-triangle level read as ASE and as binary glTF, --no-trace -q, medians of $runs runs"
    printf '%-12s %9s %9s %9s %9s %5s\n' input "input MB" "wall s" "RSS MB" "RSS lim" exit
    local input lines wall rss rc
    for input in "$ase" "$glb"; do
        lines=$(for ((k = 0; k < runs; ++k)); do quiet_once "$input"; done)
        wall=$(awk '{ print $1 }' <<<"$lines" | median)
        rss=$(awk '{ print $2 }' <<<"$lines" | median)
        rc=$(awk '{ print $3 }' <<<"$lines" | sort -u | tr '\n' ' ')
        awk -v name="${input##*.}" -v size="$(stat -L -c %s "$input")" -v w="$wall" -v r="$rss" -v rc="$rc" 'BEGIN {
            printf "%-12s %9.1f %9.3f %9.1f %9.0f %5s\n", name, size / 1e6, w, r / 1024, 3 * size / 1e6 + 50, rc }'
    done
}

# bzmdump's OBJ and SVG views of a made 200000-triangle terrain and of a converted level, each against
# one reading of the file.
views_table() {
    local dir
    dir=$(mktemp -d)
    echo "== Goals: bzmdump views, OBJ and SVG export, each from the file on disk to its files, against one reading"
    echo "   (for the made 200000-triangle terrain: under 3 s each and at most 3x the reading)"
    (cd "$dir" && "$exe" "$(scene rooms 2000)" rooms-2000.bzm >/dev/null)
    "$build/bench/views_bench" "$dir" "$dir/rooms-2000.bzm"
    rm -rf "$dir"
}

# bzmdump's 3D view of a made rooms level of a million triangles in headless Chromium on the software
# renderer: the page's own times from the start of navigation (read, data decoded, buffers made), its first
# frame, and a frame as the camera goes round the level at 800 x 600 (in full, at half scale, and zoomed in at a
# quarter of the distance); then the whole browser run, wall clock.
browser_table() {
    echo "== Goals: bzmdump --html, a made rooms level of 1000000 triangles in headless Chromium, software WebGL"
    echo "   (opens in under 10 s, draws at interactive rates)"
    if ! command -v chromium >/dev/null; then
        echo "   chromium is not installed: skipped"
        return
    fi
    local dir sandbox=()
    dir=$(mktemp -d)
    ((EUID == 0)) && sandbox=(--no-sandbox)
    (cd "$dir" && "$exe" --no-trace -q "$(scene rooms 1000000)" rooms.bzm >/dev/null &&
        "$build/src/bzmdump" --html rooms.html rooms.bzm 2>/dev/null)
    printf '   page %s MB\n' "$(($(stat -c %s "$dir/rooms.html") / 1000000))"
    local start end
    start=$(date +%s.%N)
    chromium --headless --disable-gpu --enable-unsafe-swiftshader --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync "${sandbox[@]}" \
        --user-data-dir="$dir/profile" --window-size=800,600 \
        --dump-dom "file://$dir/rooms.html#size=800x600&bench=20" 2>/dev/null |
        grep -o '"bench":{[^}]*}' | sed 's/^/   /'
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "   browser run, start to DOM written: %.1f s\n", e - s }'
    rm -rf "$dir"
}

# The batch form against the same conversions run one after another, each with all threads: the corpus and 20
# made levels, quiet and without traces both ways. Each round runs both, one right after the other. The peak of
# the batch run is held against 3x the largest input plus 50 MB per level in flight (the batch form converts as
# many at once as there are threads, at most 16).
batch_table() {
    local -a inputs=()
    [[ -d $corpus ]] && inputs+=("$corpus"/*.ase)
    local kind size
    for kind in rooms terrain sphere mixed; do
        for size in 1000 2000 4000 8000; do inputs+=("$(scene "$kind" "$size" 7)"); done
    done
    for size in 150 200 250 300; do inputs+=("$(scene soup "$size" 7)"); done
    local dir largest in_flight=16 k
    dir=$(mktemp -d)
    largest=$(stat -L -c %s "${inputs[@]}" | sort -n | tail -n 1)
    ((all_threads < in_flight)) && in_flight=$all_threads
    local lines
    lines=$(for ((k = 0; k < runs; ++k)); do
        local start end one batch input
        start=$(date +%s.%N)
        for input in "${inputs[@]}"; do
            ASE2BZM_THREADS=$all_threads "$exe" --no-trace -q "$input" "$dir/one.bzm" >/dev/null 2>&1 || true
        done
        end=$(date +%s.%N)
        one=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
        rm -rf "$dir/out"
        start=$(date +%s.%N)
        ASE2BZM_THREADS=$all_threads /usr/bin/time -f %M -o "$dir/rss.txt" "$exe" -o "$dir/out" "${inputs[@]}" \
            >/dev/null 2>"$dir/batch.txt" || true
        end=$(date +%s.%N)
        batch=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
        printf '%s %s %s\n' "$one" "$batch" "$(tail -n 1 "$dir/rss.txt")"
    done)
    local one batch rss
    one=$(awk '{ print $1 }' <<<"$lines" | median)
    batch=$(awk '{ print $2 }' <<<"$lines" | median)
    rss=$(awk '{ print $3 }' <<<"$lines" | sort -n | tail -n 1)
    echo "== Goals: the batch form, ${#inputs[@]} levels (the corpus and 20 made ones) on $all_threads threads, medians of"
    echo "   $runs rounds; the peak is the largest of the rounds"
    printf '%-22s %-22s %9s %6s | %12s %12s\n' "one after another s" "batch form s" ratio goal "batch peak MB" "bound MB"
    awk -v a="$one" -v b="$batch" -v r="$rss" -v l="$largest" -v k="$in_flight" 'BEGIN {
        printf "%-22.3f %-22.3f %8.2fx %6s | %12.1f %12.1f\n", a, b, (a > 0 ? b / a : 0), "0.6x", r / 1024,
               3 * l / 1e6 + 50 * k }'
    tail -n 1 "$dir/batch.txt"
    rm -rf "$dir"
}

if ((batch_only)); then
    batch_table
    exit 0
fi

# bzmdump's plans of made levels of half a million polygons: the file's size and the time rsvg-convert takes
# to render it, for the top and the front view.
plan_table() {
    echo "== Goals: bzmdump --svg of made levels of 500000 polygons (under 5 MB, rendered in under 2 s)"
    if ! command -v rsvg-convert >/dev/null; then
        echo "   rsvg-convert is not installed: skipped"
        return
    fi
    local dir kind view start end
    dir=$(mktemp -d)
    printf '   %-8s %-6s %10s %10s %10s\n' level view "svg MB" "bzmdump s" "render s"
    for kind in rooms terrain; do
        (cd "$dir" && "$exe" --no-trace -q "$(scene "$kind" 500000)" "$kind.bzm" >/dev/null)
        for view in top front; do
            start=$(date +%s.%N)
            "$build/src/bzmdump" --svg "$dir/$kind-$view.svg" --view "$view" "$dir/$kind.bzm" 2>/dev/null
            end=$(date +%s.%N)
            local made
            made=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
            start=$(date +%s.%N)
            rsvg-convert "$dir/$kind-$view.svg" -o "$dir/$kind-$view.png"
            end=$(date +%s.%N)
            awk -v k="$kind" -v v="$view" -v m="$made" -v b="$(stat -c %s "$dir/$kind-$view.svg")" -v s="$start" -v e="$end" \
                'BEGIN { printf "   %-8s %-6s %10.2f %10s %10.2f\n", k, v, b / 1e6, m, e - s }'
        done
        rm -f "$dir/$kind.bzm"
    done
    rm -rf "$dir"
}

if ((goals)); then
    goals_table
    echo
    import_table
    echo
    batch_table
    echo
    # This build's classification kernel (BENCH_EXE does not change it): goal about 1 ns.
    "$bench" kernel --summary
    echo
    views_table
    echo
    plan_table
    echo
    browser_table
    ((phases)) && echo
fi
((phases)) || exit 0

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
echo "== Classification: ns per point test (a corner against a plane) on one core, the block's kernel against"
echo "   the plain per-polygon loop, and the block's building time"
"$bench" kernel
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
echo "== Trace cost: the default run against --no-trace (and --quiet --no-trace), same scenes"
printf '%-30s %10s %12s %8s %15s %8s\n' scene "default s" "no-trace s" ratio "quiet+none s" ratio
for input in "${convert_scenes[@]}"; do
    (
        cd "$work"
        seconds() {
            local start end
            start=$(date +%s.%N)
            "$exe" "$@" "$input" out.bzm >/dev/null 2>&1 || true
            end=$(date +%s.%N)
            awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
        }
        full=$(seconds)
        none=$(seconds --no-trace)
        quiet=$(seconds --quiet --no-trace)
        awk -v name="$(basename "$input")" -v a="$full" -v b="$none" -v c="$quiet" \
            'BEGIN { printf "%-30s %10.2f %12.2f %7.1fx %15.2f %7.1fx\n", name, a, b, (b > 0 ? a / b : 0), c,
                     (c > 0 ? a / c : 0) }'
        rm -f zorvexout.txt out.bzm
    )
done

