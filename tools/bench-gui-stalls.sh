#!/usr/bin/env bash
# How long the program's GUI thread is held on the main road: the real
# program (build/bin, a fresh home) on the test X display with the system
# sound playing, its window pinged with _NET_WM_PING every 5 ms
# (tools/gui-ping.c) while a recording is started with the start/stop hotkey,
# runs and is stopped. Prints, for each run, the longest answer in each phase
# and then the median and worst over the runs:
#   start      from the start key until the recording runs, plus a second
#   recording  three seconds of the running recording
#   stop       from the stop key until the window after the recording is
#              shown, plus a second
# Answers take a little time even on an idle thread (the X server and the
# pinger's 5 ms beat): a stall is the longest answer. Pings lost (unanswered
# for a second: the window hidden or remade) are counted apart.
#
#   tools/bench-gui-stalls.sh [-r runs] [-n cpus] [-l busy_loops] [-c] [-w] [-i seconds] [-x]
# -n 2,3 pins the program, the X server and the sound server to the CPUs
#    named (a taskset list); the machine's load is printed beside the figures.
#    The bench's own work (the pinger, its polling of the log) runs on the
#    other CPUs, when the machine has others.
# -l 2 keeps two busy loops running (on the CPUs of -n when given): a
#    loaded machine, where the GUI thread shares its CPU with other work.
# -c starts with the countdown (off by default), -w with the webcam on and
#    its window up (the engine's test pattern camera).
# -i 30 first measures the program at rest for that long, the home window
#    shown and the system sound playing (nothing pings it then): its CPU and
#    the X server's in percent of one core (from the threads' run time, not
#    the clock ticks), how often its threads woke per second, and the
#    median and spread over the runs. -x stops there (no recording).
# BENCH_KEEP_LOGS=dir keeps each run's program log and ping answers there
# (runN.log, runN.answers: sent at, answer ms), to place the long answers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=5 cpus="" loops=0 rest=0 record=1 countdown=false webcam=false
while getopts "r:n:l:i:xcw" opt; do
  case $opt in
    r) runs=$OPTARG ;; n) cpus=$OPTARG ;; l) loops=$OPTARG ;; i) rest=$OPTARG ;; x) record=0 ;;
    c) countdown=true ;; w) webcam=true ;;
    *) sed -n '2,31p' "$0"; exit 2 ;;
  esac
done
bin=${BUILD_DIR:-$root/build}/bin
[ -x "$bin/loader" ] || { echo "build first: $bin/loader is missing" >&2; exit 1; }
source "$root/tools/test-env.sh"
start_x_server 1920x1080
start_sound_server
pin_to_cpus "$cpus"
start_busy_loops "$loops"
keep_off_cpus "$cpus"
cc -O2 -o "$ENV_WORK/gui-ping" "$root/tools/gui-ping.c" -lxcb
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=5:sample_rate=48000" -ac 2 "$ENV_WORK/tone.wav"
sh -c "while :; do paplay --latency-msec=20 --device=rec_sink '$ENV_WORK/tone.wav'; done" &
ENV_PIDS+=($!)

now_ms() { date +%s%3N; }
# Lines of the program's log with that text so far.
log_count() { cat "$XDG_DATA_HOME"/Tessaryn/logs/mg_log.log 2>/dev/null | grep -c -- "$1" || true; }
wait_log() { # text count timeout_s
  local end=$(($(date +%s) + $3))
  while [ "$(log_count "$1")" -le "$2" ]; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.05
  done
}
# Run time (ns) and wake-ups (context switches) of all of a process's threads.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }'; }
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
# CPU in percent of one core and wake-ups per second of the program and the
# X server over $rest seconds.
measure_rest() { # program
  local x=${ENV_PIDS[0]} p0 x0 w0 t0 p1 x1 w1 t1
  p0=$(run_ns "$1") x0=$(run_ns "$x") w0=$(wakes "$1") t0=$(date +%s%N)
  sleep "$rest"
  p1=$(run_ns "$1") x1=$(run_ns "$x") w1=$(wakes "$1") t1=$(date +%s%N)
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) \
    'BEGIN { printf "%.2f %.2f %.1f", 100 * p / t, 100 * x / t, w * 1e9 / t }'
}

# The longest answer among those sent between two wall-clock times (ms).
worst() {
  awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b && $3 == "" && $2 > m { m = $2 }
    $1 >= a && $1 <= b && $3 != "" { lost++ } END { printf "%.1f%s", m + 0, lost ? "(" lost "-lost)" : "" }' "$1"
}

results="$ENV_WORK/results"
: >"$results"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)${cpus:+; pinned to CPUs $cpus}$([ "$loops" -gt 0 ] && echo ", $loops busy loops beside")"
for run in $(seq "$runs"); do
  home="$ENV_WORK/home$run"
  mkdir -p "$home/config/Tessaryn" "$home/data" "$home/videos"
  # No questions at the start; the countdown and the webcam as asked.
  printf '# Tessaryn settings: key=value, plain text\nSkinChoose=true\nCountdown=%s\nCameraEnable=%s\nRecToolBar=false\nRemind/DWMClose=false\nPath/VideoFolder=%s\n' \
    "$countdown" "$webcam" "$home/videos" >"$home/config/Tessaryn/Tessaryn.conf"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  [ "$webcam" = true ] && export DELMORRA_TEST_CAMERA=1
  "${pin[@]}" "$bin/loader" >"$home/out.log" 2>&1 &
  program=$!
  wait_log "endTime" 0 60 || { echo "run $run: the program did not start" >&2; kill "$program"; continue; }
  sleep 1
  if [ "$rest" != 0 ]; then
    sleep 4 # the start's own work (windows made ahead, the first peaks) settles
    read -r rp rx rw <<<"$(measure_rest "$program")"
    echo "$rp $rx $rw" >>"$ENV_WORK/rest"
    echo "run $run: at rest over $rest s: program $rp %, X server $rx % of a core; program woke $rw times a second (load $(cut -d' ' -f1 /proc/loadavg))"
  fi
  if [ "$record" = 0 ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    continue
  fi
  "$ENV_WORK/gui-ping" "$program" 60 >"$home/answers" &
  pinger=$!
  sleep 0.5
  t0=$(now_ms)
  xdotool key alt+s
  wait_log "onStartRecord----" 0 30 || true
  t1=$(($(now_ms) + 1000))
  sleep 4
  t2=$(now_ms)
  shown=$(log_count "EndRecord shown")
  xdotool key alt+s
  wait_log "EndRecord shown" "$shown" 30 || true
  t3=$(($(now_ms) + 1000))
  sleep 1.5
  kill "$pinger" 2>/dev/null || true
  wait "$pinger" 2>/dev/null || true
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  if [ -n "${BENCH_KEEP_LOGS:-}" ]; then
    mkdir -p "$BENCH_KEEP_LOGS"
    cp "$XDG_DATA_HOME"/Tessaryn/logs/mg_log.log "$BENCH_KEEP_LOGS/run$run.log" 2>/dev/null || true
    cp "$home/answers" "$BENCH_KEEP_LOGS/run$run.answers"
    echo "$t0 $t1 $t2 $t3" >"$BENCH_KEEP_LOGS/run$run.phases"
  fi
  s=$(worst "$home/answers" "$t0" "$t1") r=$(worst "$home/answers" "$t1" "$t2") p=$(worst "$home/answers" "$t2" "$t3")
  echo "$s $r $p" >>"$results"
  echo "run $run: start $s ms, recording $r ms, stop $p ms (longest answers; load $(cut -d' ' -f1 /proc/loadavg))"
done
stat() { sed 's/(.*//' | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "median %.1f ms, worst %.1f ms", v[int((NR + 1) / 2)], v[NR] }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "median %.2f (%.2f-%.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
if [ "$rest" != 0 ]; then
  echo "at rest:   program $(cut -d' ' -f1 "$ENV_WORK/rest" | spread) %, X server $(cut -d' ' -f2 "$ENV_WORK/rest" | spread) %, wake-ups $(cut -d' ' -f3 "$ENV_WORK/rest" | spread) /s"
fi
[ "$record" = 0 ] && { echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"; exit 0; }
echo "start:     $(cut -d' ' -f1 "$results" | stat)"
echo "recording: $(cut -d' ' -f2 "$results" | stat)"
echo "stop:      $(cut -d' ' -f3 "$results" | stat)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
