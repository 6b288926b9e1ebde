#!/usr/bin/env bash
# Figures of the history window with 5,000 records over the fake engine:
# the time to its first page, the longest time the GUI thread is held while
# it opens, scrolls, applies the audio filter and deletes a row, and the
# memory it grows by (see tests/history/bench_history.cpp). Other work on
# the machine inflates every figure: each run prints the load average, and
# the GUI thread's own work in its longest turn, which the load leaves out. The
# window is in the product's skin, as the program shows it, or in the skin
# named ("none": no style sheet). With "ahead" the window is made a quiet
# second before it is shown, as the program makes it, and the making is a
# figure of its own.
#
#   tools/bench-history.sh [runs] [skin] [ahead]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
skin=${2:-}
ahead=${3:-}
bench=${BUILD_DIR:-$root/build}/bin/history-bench
[ -x "$bench" ] || { echo "build first: cmake --build build --target history-bench" >&2; exit 1; }
source "$root/tools/test-env.sh"
start_x_server
home=$(mktemp -d)
trap 'rm -rf "$home"; stop_servers' EXIT
for ((i = 1; i <= runs; i++)); do
  rm -rf "$home/.config"
  HOME=$home XDG_CONFIG_HOME=$home/.config RECORDER_BIN_DIR=$(dirname "$bench") "$bench" $skin $ahead 2>/dev/null | grep -E '^(history|  GUI)'
  echo "  (load average $(cut -d' ' -f1-3 /proc/loadavg))"
done
