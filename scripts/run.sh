#!/usr/bin/env bash
# Installs what is missing, builds Corvalis, and runs the main job on the machine in use (the demo
# machine is made on first use): the Corvant window where a display is available, otherwise the
# Check System Files of the corvalis command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALIS_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/corvant
fi
echo "run: no display for the Corvant window (start it with: xvfb-run build/bin/corvant); checking the system files without a window instead"
status=0
build/bin/corvalis check --against original --no || status=$?
# Exit 1 only says that changed or added files are listed.
[ "$status" -le 1 ]
