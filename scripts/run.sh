#!/usr/bin/env bash
# Installs and builds Tessary, then runs the demo project through the converters.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/demo.sh
