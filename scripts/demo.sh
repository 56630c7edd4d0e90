#!/usr/bin/env bash
# Runs the demo project end to end in build/demo/: the project as the main program saves
# it, cut into planes with oltrane, answered as the main program answers it. (trovik's
# conversion of demo.gds into its polygon text is checked by the end-to-end tests.)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
work=build/demo
rm -rf "$work"
mkdir -p "$work"
for file in examples/demo/*; do
  [ "$(basename "$file")" = README.md ] || cp "$file" "$work"/
done
cd "$work"
printf 'demo.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n' > inp.txt
"$bin/oltrane" < inp.txt > oltrane.log
rm inp.txt
echo "Demo project converted in $PWD:"
ls -1
