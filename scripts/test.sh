#!/usr/bin/env bash
# Installs what is missing, builds Corvalis with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test, then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVALIS_SANITIZE=ON -DCORVALIS_TESTS=ON
cmake --build build-test -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 300)

bash scripts/fuzz.sh 20
