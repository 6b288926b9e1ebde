#!/usr/bin/env bash
# Set-up, build the program (not the tests) and start the recorder on the
# user's X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" program
exec "${BUILD_DIR:-$root/build}/bin/loader" "$@"
