#!/usr/bin/env bash
# Installs what is missing, builds Corvalis, and runs the main job on the machine in use: creates the
# machine when there is none, then describes it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALIS_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)"

corvalis=build/bin/corvalis
machine=${CORVALIS_MACHINE:-${XDG_DATA_HOME:-$HOME/.local/share}/corvalis/machine}
if [ ! -f "$machine/machine.ini" ]; then
  "$corvalis" machine create "$machine" --drive D=cdrom,CDFS
fi
CORVALIS_MACHINE="$machine" "$corvalis" machine info
