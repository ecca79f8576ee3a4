#!/usr/bin/env bash
# The layer include check: the real source tree passes, and in a scratch tree with the same layer map each
# include that points up (or sideways to a layer out of reach) fails and is named, while downward ones pass.
# Usage: check-layers-test.sh CHECK SRC FOLDER=ALLOWED,... ...
set -uo pipefail
check=$1
src=$2
shift 2
map=("$@")
failures=0

if ! out=$(bash "$check" "$src" "${map[@]}" 2>&1); then
    echo "FAIL: the source tree itself is refused:"
    echo "$out"
    failures=$((failures + 1))
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# expect FOLDER 'INCLUDE LINE' pass|fail
expect() {
    local folder=$1 line=$2 want=$3
    rm -rf "$scratch/src"
    for entry in "${map[@]}"; do mkdir -p "$scratch/src/${entry%%=*}"; done
    printf '// scratch file\n#include <vector>\n%s\n' "$line" >"$scratch/src/$folder/Scratch.cpp"
    local got=pass
    out=$(bash "$check" "$scratch/src" "${map[@]}" 2>&1) || got=fail
    if [[ $got != "$want" ]]; then
        echo "FAIL: $folder with '$line': expected $want, got $got${out:+: $out}"
        failures=$((failures + 1))
    elif [[ $want == fail && $out != *"$folder/Scratch.cpp:3:"* ]]; then
        echo "FAIL: $folder with '$line' refused without naming the line: $out"
        failures=$((failures + 1))
    fi
}

expect core '#include "driver/Converter.h"' fail
expect core '#include "output/RecordIO.h"' fail
expect scene '#include "geometry/Poly.h"' fail
expect geometry '#include "ase/AseParser.h"' fail
expect import '#include "ase/AseParser.h"' fail
expect ase '#include "import/SceneImport.h"' fail
expect geometry '  #  include "nodes/Node.h"  // spaced' fail
expect output '#include "nodes/Node.h"' fail
expect nodes '#include "bsp/BSPNode.h"' fail
expect nodes '#include "ase/AseParser.h"' fail
expect bsp '#include "driver/Converter.h"' fail
expect dump '#include "driver/Converter.h"' fail
expect dump '#include "bsp/BSPNode.h"' fail
expect core '#include "core/RunContext.h"' pass
expect nodes '#include "output/RecordIO.h"' pass
expect nodes '#include "core/TraceFormat.h"' pass
expect bsp '#include "nodes/Node.h"' pass
expect driver '#include "bsp/BSPNode.h"' pass
expect dump '#include "nodes/Node.h"' pass
expect import '#include "geometry/ParsedScene.h"' pass
expect core '#include "gtest/gtest.h"' pass

# A folder that has no place in the order is refused too.
rm -rf "$scratch/src"
for entry in "${map[@]}"; do mkdir -p "$scratch/src/${entry%%=*}"; done
mkdir -p "$scratch/src/newfolder"
if bash "$check" "$scratch/src" "${map[@]}" >/dev/null 2>&1; then
    echo "FAIL: a folder outside the layer map was accepted"
    failures=$((failures + 1))
fi

((failures == 0)) && echo "layer check: all cases as expected"
exit $((failures > 0))
