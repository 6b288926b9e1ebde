#!/usr/bin/env bash
# Times the screenshot tool's start: from the start call (the tool made as
# the main window makes it, then startCapture), or with -k from the user's
# press of the screenshot hotkey (Alt+C, through the X server), to the
# selection overlay's first frame on the screen, read back from the X server
# by another connection; prints the phases of every run, their medians and
# the slowest run (see screenshot/bench/main.cpp).
#
#   tools/bench-snapshot.sh [-r runs] [-W width -H height] [-n cpus] [-l busy_loops] [-w windows] [-e] [-k] [-c]
# -W/-H: the one monitor's size (default 1920x1080);
# -n 0,1 pins the bench, the X server, the window manager and the load to
#    those CPUs (a taskset list); without it nothing is pinned;
# -l 2 keeps 2 busy loops running beside (other work on the machine);
# -w 4 puts 4 windows of another program on the desktop (default 2);
# -e times the engine's capture alone, without the tool;
# -k times from the hotkey press (the key goes through the X server and the
#    program's hotkeys, as a user's does);
# -c leaves out what the program makes ready while idle after its start
#    (by default made before the runs, with the longest hold of the GUI
#    thread printed), so that the first run pays for it.
# The machine's load average is printed before and after: other work on
# the machine inflates every figure. BENCH_LOG=file keeps the program's log;
# BENCH_WRAP="perf record -g -o f" runs the bench under a profiler.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=20 width=1920 height=1080 cpus="" loops=0 windows=2 engine="" hotkey="" cold=""
while getopts "r:W:H:n:l:w:ekc" opt; do
  case $opt in
    r) runs=$OPTARG ;; W) width=$OPTARG ;; H) height=$OPTARG ;; n) cpus=$OPTARG ;;
    l) loops=$OPTARG ;; w) windows=$OPTARG ;; e) engine=-e ;; k) hotkey=-k ;; c) cold=-c ;;
    *) sed -n '2,23p' "$0"; exit 2 ;;
  esac
done
bench=${BUILD_DIR:-$root/build}/bin/snapshot-bench
helper=${BUILD_DIR:-$root/build}/tests/test_windows
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
[ -x "$helper" ] || { echo "build first: $helper is missing" >&2; exit 1; }
if [ -n "$cpus" ] && ! taskset -c "$cpus" true 2>/dev/null; then
  echo "-n $cpus: not a CPU list this machine has" >&2
  exit 2
fi

source "$root/tools/test-env.sh"
start_x_server "${width}x${height}"
pin_to_cpus "$cpus"
xsetroot -solid "#406040"
# Windows of another program under the overlay, as on a user's desktop.
specs=()
for i in $(seq "$windows"); do
  specs+=("Window $i;BenchWindow;$(printf '%02x8080' $((i * 40 % 256)));$((i * 120));$((i * 90));800;600")
done
if [ "$windows" -gt 0 ]; then
  coproc HELPER { exec "${pin[@]}" "$helper" "${specs[@]}"; }
  for _ in $(seq "$windows"); do read -r _ <&"${HELPER[0]}"; done
  ENV_PIDS+=($HELPER_PID)
fi
start_busy_loops "$loops"
# The pointer away from the watched middle of the screen.
xdotool mousemove 5 5
sleep 1
home=$(mktemp -d "$ENV_WORK/home.XXXXXX")
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME=$home XDG_CONFIG_HOME=$home/.config ${BENCH_WRAP:-} "${pin[@]}" "$bench" -n "$runs" $engine $hotkey $cold 2>"${BENCH_LOG:-$ENV_WORK/bench.log}" || { cat "${BENCH_LOG:-$ENV_WORK/bench.log}" >&2; exit 1; }
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
