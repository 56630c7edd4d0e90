#!/usr/bin/env bash
# Installs what Tessary needs on Debian 12, then configures and builds it in build/.
# Every package the build, the tests and the run command use is named here: apt installs
# without recommendations, so nothing may arrive only as another package's recommendation.
# clang and its run times build the fuzz targets of scripts/fuzz.sh; fonts-dejavu-core holds
# the face of the layout view's ruler labels; locales gives the tests a locale with a decimal
# comma, under which the window must still write and read numbers with a point; binutils'
# nm lists the library calls in the compiled objects for the tests of tests/sources/; strace
# counts the system calls a many-file run makes where results lie; e2fsprogs and mount make and
# loop-mount the file system with times of one second on which root's test run proves that a
# run knows its own files without its clock.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ binutils strace libgtest-dev libgmock-dev libbenchmark-dev libpolyclipping-dev
          qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
          xvfb xauth klayout shared-mime-info xdg-utils fonts-dejavu-core
          clang libclang-rt-14-dev locales e2fsprogs mount)
scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_GUI=ON "$@"
cmake --build build
