#!/usr/bin/env bash
# Include check of the source layers: each folder of SRC may include only itself and the folders it is
# allowed to use. Usage: check-layers.sh SRC FOLDER=ALLOWED,ALLOWED... ... (one argument per folder, empty
# list for the base). Every folder of SRC must be named; exits 1 and lists every include that points
# elsewhere, 2 on bad arguments.
set -uo pipefail

if (($# < 2)) || [[ ! -d $1 ]]; then
    echo "usage: check-layers.sh SRC FOLDER=ALLOWED,... ..." >&2
    exit 2
fi
src=$1
shift

declare -A allowed=()
for entry in "$@"; do
    if [[ $entry != *=* ]]; then
        echo "check-layers: '$entry' is not FOLDER=ALLOWED,..." >&2
        exit 2
    fi
    allowed[${entry%%=*}]=",${entry#*=},"
done

status=0
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if [[ -z ${allowed[$folder]+set} ]]; then
        echo "check-layers: folder $folder has no place in the layer order" >&2
        status=1
        continue
    fi
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${rest#*:}")
        [[ $target == */* ]] || continue
        used=${target%%/*}
        [[ -d $src/$used ]] || continue
        [[ $used == "$folder" || ${allowed[$folder]} == *",$used,"* ]] && continue
        echo "$file:$line: $folder may not include $target (it may use: ${allowed[$folder]//,/ })" >&2
        status=1
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir")
done
exit $status
