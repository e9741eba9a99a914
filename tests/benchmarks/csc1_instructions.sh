#!/usr/bin/env bash
# Instructions per pixel of the colour conversion kernels, Little CMS and
# memcpy, counted with cachegrind: the difference between converting 11 rows
# and 1 row of 21,600 pixels, divided by 10 rows. Deterministic, unlike wall
# time on shared machines, so changes of the kernels can be compared.
#
# Usage: tests/benchmarks/csc1_instructions.sh [release build directory]
# The build is configured here if needed (Release, benchmarks on, without
# -march=native: valgrind does not decode every vector extension).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${1:-build/release}
if [ ! -x "$build_dir/tests/benchmarks/csc1_benchmark" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRSTDV_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build_dir" --target csc1_benchmark >/dev/null
binary="$build_dir/tests/benchmarks/csc1_benchmark"
pixels=21600

instructions() {
    local out
    out=$(mktemp)
    valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
        "$binary" --count-rows="$1" --content="$2" --engine="$3" 2>"$out" >/dev/null
    sed -n 's/.*I[[:space:]]*refs:[[:space:]]*//p' "$out" | tr -d ','
    rm -f "$out"
}

printf '%-10s %10s %10s %10s %10s\n' row csc1-p8 csc1-p14 lcms memcpy
for content in white cad gradient photo random; do
    line=$(printf '%-10s' "$content")
    for engine in csc1-p8 csc1-p14 lcms memcpy; do
        one=$(instructions 1 "$content" "$engine")
        eleven=$(instructions 11 "$content" "$engine")
        line+=$(awk -v a="$one" -v b="$eleven" -v p="$pixels" \
            'BEGIN { printf " %10.1f", (b - a) / (10 * p) }')
    done
    echo "$line"
done
