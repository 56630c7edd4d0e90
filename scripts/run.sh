#!/usr/bin/env bash
# Installs and builds Tessary, then lists the programs that were built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Built programs in build/bin:"
ls -1 build/bin 2>/dev/null || true
