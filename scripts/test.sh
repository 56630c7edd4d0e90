#!/usr/bin/env bash
# Installs, builds and runs every test: the normal tree test by test (GUI tests under a virtual
# X server), then the console and model tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, each test program as one process, then every fuzz target, built
# with clang, once on each of its seeds and kept findings, without random mutation (a target
# that does not build or that crashes on one of them fails the run).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh
# -noreset: the server would otherwise reset whenever its last client leaves, refusing
# every test program that connects meanwhile.
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
  ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON -DTESSARY_GUI=OFF \
  -DTESSARY_WHOLE_TEST_PROGRAMS=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE gui

JOBS="$jobs" scripts/fuzz.sh --replay "$jobs"
