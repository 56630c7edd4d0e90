#!/usr/bin/env bash
# Installs and builds Tessary, cuts the demo project into planes with oltrane, then
# opens it in the main program (under a virtual X server when there is no display,
# saving a screenshot of the window).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/demo.sh
bin=$PWD/build/bin
cd build/demo
if [ -n "${DISPLAY:-}" ]; then
  "$bin/tessary" demo.cut
else
  xvfb-run -a -s "-screen 0 1600x1200x24" "$bin/tessary" --screenshot tessary-demo.png demo.cut
fi
