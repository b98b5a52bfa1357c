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

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=${KEZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel

if [ "$mode" = run ]; then
    # The first start writes Mainbase.dat beside the program with one record in it.
    exec "$build/bin/KEZ"
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
