#!/usr/bin/env bash
# Set-up, build and start the recorder on the user's X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
exec "${BUILD_DIR:-$root/build}/bin/loader" "$@"
