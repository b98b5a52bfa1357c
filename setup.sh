#!/usr/bin/env bash
# Installs what is missing on a Debian machine, builds KEZ and Help, and then either
# starts KEZ or runs every test.
#
#   bash setup.sh run    build and start KEZ
#   bash setup.sh test   build and run all tests
set -euo pipefail

mode=${1:-}
case "$mode" in
    run|test) ;;
    *) echo "usage: bash setup.sh run|test" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

# What building KEZ and Help needs; bench/report.sh and fuzz/run.sh start from the same.
bash tools/install-missing.sh cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev

build=${KEZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel

if [ "$mode" = run ]; then
    # The first start writes Mainbase.dat beside the program with one record in it.
    exec "$build/bin/KEZ"
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
