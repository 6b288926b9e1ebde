#!/usr/bin/env bash
# The CPU the level meters cost the program: one LED view of the system sound
# and the two peak meters, each measured on its own through the engine's
# public functions while a tone plays into the system sound: one whose level
# keeps changing, a steady one, and silence. Prints the process's CPU in
# percent of one core per case, with the machine's load beside it (other
# work inflates the figures), and first the same process without meters:
# what a meter costs is the difference.
#
#   tools/bench-meters.sh [-s seconds] [-r runs] [-n cpus]
# -n 2,3 pins the meters, the X server and the sound server to those CPUs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=30 runs=1 cpus=""
while getopts "s:r:n:" opt; do
  case $opt in
    s) seconds=$OPTARG ;; r) runs=$OPTARG ;; n) cpus=$OPTARG ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
bench=${BUILD_DIR:-$root/build}/bin/delmorra-bench
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }

source "$root/tools/test-env.sh"
start_x_server
start_sound_server
# The program runs without the test servers' low-latency setting.
unset PULSE_LATENCY_MSEC
pin_to_cpus "$cpus"
export HOME="$ENV_WORK/home" XDG_CONFIG_HOME="$ENV_WORK/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

# Each tone lasts a whole measurement: 440 Hz whose level swings between -26
# and 0 dB several times a second, the same at a fixed -6 dB, and silence.
length=$((seconds + 5))
tone() {
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=$length:sample_rate=48000" -af "$2" -ac 2 \
    "$ENV_WORK/$1.wav"
}
tone changing "volume='0.05+0.95*abs(sin(2*PI*t*1.3))':eval=frame"
tone steady "volume=0.5"
tone silent "volume=0"

player=""
play() {
  stop_player
  "${pin[@]}" paplay --device=rec_sink "$ENV_WORK/$1.wav" &
  player=$!
  sleep 0.5
}
stop_player() {
  if [ -n "$player" ]; then
    kill "$player" 2>/dev/null || true
    wait "$player" 2>/dev/null || true
    player=""
  fi
}
trap 'stop_player; stop_servers' EXIT

echo "meters over $seconds s$( [ -n "$cpus" ] && echo " on CPUs $cpus" ); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in none led peaks; do
  levels="changing steady silent"
  [ "$kind" = none ] && levels=changing
  for level in $levels; do
    for i in $(seq "$runs"); do
      play "$level"
      out=$("${pin[@]}" "$bench" meters "$seconds" "$kind" 2>"$ENV_WORK/meters.log") || { cat "$ENV_WORK/meters.log" >&2; exit 1; }
      printf "%-5s %-8s %s  load %s\n        %s\n" "$kind" "$level" "$(head -1 <<<"$out")" \
        "$(cut -d' ' -f1 /proc/loadavg)" "$(sed -n 2p <<<"$out")"
    done
  done
done
stop_player
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
