#!/usr/bin/env bash
# How long the program takes from its launch to the home window: the real
# program (build/bin, a fresh home each run) on the test X display, timed
# from the moment the launcher is started until the home window is listed by
# the window manager and answers its first _NET_WM_PING (tools/gui-ping.c):
# the window is up and its GUI thread free. The splash screen stays at least
# 2.7 s by design, counted from its own start; the lines split the rest
# (from the program's log): launch to the splash's start (and to the
# framework's start, the first line of the log), the splash's start
# to the home window's show, and the show to the first answer. Prints each
# run and the median and spread over the runs.
#
#   tools/bench-launch.sh [-r runs] [-n cpus] [-l busy_loops]
# -n 0,1 pins the program, the X server and the sound server to the CPUs
#    named (a taskset list); -l 2 keeps two busy loops running beside (on
#    those CPUs when -n is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5 cpus="" loops=0
while getopts "r:n:l:" opt; do
  case $opt in
    r) runs=$OPTARG ;; n) cpus=$OPTARG ;; l) loops=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
bin=${BUILD_DIR:-$root/build}/bin
[ -x "$bin/loader" ] || { echo "build first: $bin/loader is missing" >&2; exit 1; }
source "$root/tools/test-env.sh"
start_x_server 1920x1080
start_sound_server
pin_to_cpus "$cpus"
start_busy_loops "$loops"
cc -O2 -o "$ENV_WORK/gui-ping" "$root/tools/gui-ping.c" -lxcb

now_ms() { date +%s%3N; }
# Wall-clock ms of the first log line with that text, empty when none.
log_ms() {
  local line
  line=$(grep -m1 -- "$2" "$1" 2>/dev/null) || return 0
  date -d "${line:0:23}" +%s%3N
}
results="$ENV_WORK/results"
: >"$results"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)${cpus:+; pinned to CPUs $cpus}$([ "$loops" -gt 0 ] && echo ", $loops busy loops beside")"
for run in $(seq "$runs"); do
  home="$ENV_WORK/home$run"
  mkdir -p "$home/config/Tessaryn" "$home/data" "$home/videos"
  printf '# Tessaryn settings: key=value, plain text\nSkinChoose=true\nRemind/DWMClose=false\nPath/VideoFolder=%s\n' \
    "$home/videos" >"$home/config/Tessaryn/Tessaryn.conf"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  t0=$(now_ms)
  "${pin[@]}" "$bin/loader" >"$home/out.log" 2>&1 &
  program=$!
  "$ENV_WORK/gui-ping" "$program" 30 >"$home/answers" &
  pinger=$!
  end=$(($(date +%s) + 30))
  while ! grep -qv lost "$home/answers" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do sleep 0.02; done
  kill "$pinger" 2>/dev/null || true
  wait "$pinger" 2>/dev/null || true
  first=$(grep -m1 -v lost "$home/answers" | awk '{ printf "%.0f", $1 + $2 }')
  log="$home/data/Tessaryn/logs/mg_log.log"
  splash=$(log_ms "$log" "splash started") shown=$(log_ms "$log" "shell window shown")
  framework=$(log_ms "$log" "Framework init")
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  [ -n "$first" ] || { echo "run $run: no answer from the home window" >&2; continue; }
  total=$((first - t0))
  echo "$total $((${splash:-$t0} - t0)) $((${shown:-$first} - ${splash:-$t0})) $((first - ${shown:-$first}))" >>"$results"
  echo "run $run: home window after $total ms: launch to splash $((${splash:-$t0} - t0)) ms (to the framework's start $((${framework:-$t0} - t0)) ms), splash to show $((${shown:-$first} - ${splash:-$t0})) ms, show to first answer $((first - ${shown:-$first})) ms (load $(cut -d' ' -f1 /proc/loadavg))"
done
spread() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "median %d ms (%d-%d, %d runs)", v[int((NR + 1) / 2)], v[1], v[NR], NR }'; }
echo "home window:     $(cut -d' ' -f1 "$results" | spread)"
echo "launch-splash:   $(cut -d' ' -f2 "$results" | spread)"
echo "splash-show:     $(cut -d' ' -f3 "$results" | spread)"
echo "show-answer:     $(cut -d' ' -f4 "$results" | spread)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
