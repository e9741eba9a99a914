#!/usr/bin/env bash
# Installs, on a Debian machine, the packages the build, the tests, the
# tools, the benchmarks and the fuzzers (clang with its libFuzzer and
# sanitizer runtimes) need. Does nothing when they are all present already.
set -euo pipefail

packages=(
    cmake ninja-build g++ lld pkg-config clang-format clang libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    liblcms2-dev libgsl-dev libtiff-dev libpng-dev zlib1g-dev libboost-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
