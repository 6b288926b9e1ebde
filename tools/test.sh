#!/usr/bin/env bash
# Set-up, build and every test. Extra arguments go to ctest (e.g. -L unit, -R Settings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
source "$root/tools/test-env.sh"
start_x_server
start_sound_server
cd "${BUILD_DIR:-$root/build}"
status=0
# Unit tests run side by side; tests on the shared X and sound servers one at a time.
ctest --output-on-failure -j"$(nproc)" -L '^unit$' "$@" || status=1
ctest --output-on-failure -LE '^unit$' "$@" || status=1
exit $status
