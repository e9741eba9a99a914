#!/usr/bin/env bash
# The main job: on a fresh Debian machine, installs what the build needs,
# builds the driver and the plot command in Release (in build/plot), and
# plots the sample drawing through the English build on the TK2200: the
# printer job, the job inspector's report and a picture of what would print
# go to the output folder (out/ unless --output says otherwise). The
# arguments go to the plot command; "bash tools/plot.sh --help" lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_dependencies.sh

build_dir=${BUILD_DIR:-build/plot}
jobs=${JOBS:-$(nproc)}
echo "plot.sh: building the driver and the plot command in Release in $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build_dir" --parallel "$jobs" --target plot jobcheck

exec "$build_dir/tools/plot/plot" "$@"
