#!/usr/bin/env bash
# Runs the demo project end to end in build/demo/: GDSII to polygon text with trovik,
# then the cut into planes with oltrane, answered as the main program answers it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
work=build/demo
rm -rf "$work"
mkdir -p "$work"
cp examples/demo/demo.gds examples/demo/demo.cut "$work"/
cd "$work"
"$bin/trovik" demo.gds -o demo_polygon.txt
printf 'demo.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n' > inp.txt
"$bin/oltrane" < inp.txt > oltrane.log
rm inp.txt
echo "Demo project converted in $PWD:"
ls -1
