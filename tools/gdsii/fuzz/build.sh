#!/usr/bin/env bash
# Builds the libFuzzer target of the GDSII stream reader (with sizing, flattening and
# polygon text after it) with clang and runs it for a while (seconds as first argument,
# default 60) on a corpus that starts from a few streams made by the test writer. Not
# part of the normal build or test run.
#   tools/gdsii/fuzz/build.sh [seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
out="$root/build-fuzz"
# clang with its libFuzzer and sanitizer run times (the latter only a recommendation of clang).
"$root/scripts/install-packages.sh" clang libclang-rt-14-dev
mkdir -p "$out/corpus"
clang="$(command -v clang++)"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root")
sources=(gds_convertor.cpp gds_elements.cpp gds_hierarchy.cpp gds_path_outline.cpp gds_polygons.cpp
         gds_reader.cpp gds_structure.cpp gds_transform.cpp)
"$clang" "${flags[@]}" "$here/gds_reader_fuzz.cpp" "${sources[@]/#/$root/tools/gdsii/}" \
    -o "$out/gds_reader_fuzz"
"$clang" -std=c++20 -O1 -I"$root" -I"$root/tests/trovik" "$here/make_seeds.cpp" -o "$out/make_seeds"
"$out/make_seeds" "$out/corpus"
"$out/gds_reader_fuzz" -max_total_time="${1:-60}" -max_len=8192 -timeout=10 "$out/corpus"
