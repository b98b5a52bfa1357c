#!/usr/bin/env bash
# A short fuzzing run of the record file reader and writer with libFuzzer:
#   bash fuzz/run.sh [seconds]      (default 60)
# New interesting inputs land in build-fuzz/corpus; copy the ones worth keeping into
# fuzz/corpus so that every test run replays them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}

bash tools/install-missing.sh clang libclang-rt-14-dev qt6-base-dev pkg-config

mkdir -p build-fuzz/corpus
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -Idatabase/core $(pkg-config --cflags Qt6Core) \
    fuzz/fuzz_recordfile.cpp database/core/recordfile.cpp database/core/codepage.cpp \
    database/core/systemreason.cpp database/core/pageroom.cpp \
    $(pkg-config --libs Qt6Core) -o build-fuzz/fuzz_recordfile
./build-fuzz/fuzz_recordfile -max_total_time="$seconds" -max_len=4096 build-fuzz/corpus fuzz/corpus
