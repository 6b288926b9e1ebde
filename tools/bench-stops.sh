#!/usr/bin/env bash
# Times the stop of recordings and the calls around it, as the program's
# recording controller makes them (see platform/Delmorra/capture/bench/
# StopBench.h), and prints one line per case.
#
#   tools/bench-stops.sh [-s "10 300 3600"] [-l "10 300 3600"] [-k video,sound]
# -s: lengths in seconds of real recordings through the engine's public
#     functions (1080p screen with the system sound, and sound only; each
#     with and without Pause before the stop) while a tone plays;
# -l: lengths of files made the quick way (a few seconds of 1080p H.264 at
#     8 Mbit/s with AAC, encoded once and written again and again with later
#     times): what a recording of that length leaves the stop to do, and the
#     free space the stop takes beside the file.
# Figures depend on the machine's load: it is printed beside them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
real="10" quick="10 300 3600" kinds="video,sound"
while getopts "s:l:k:" opt; do
  case $opt in
    s) real=$OPTARG ;; l) quick=$OPTARG ;; k) kinds=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
bench=${BUILD_DIR:-$root/build}/bin/delmorra-bench
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
source "$root/tools/test-env.sh"
start_x_server
start_sound_server
out="$ENV_WORK/out"
mkdir -p "$out"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=5:sample_rate=48000" -ac 2 "$ENV_WORK/tone.wav"
sh -c "while :; do paplay --latency-msec=20 --device=rec_sink '$ENV_WORK/tone.wav'; done" &
ENV_PIDS+=($!)
"$bench" animate 0 0 1920 1080 &
ENV_PIDS+=($!)
sleep 1.5
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for seconds in $real; do
  for kind in ${kinds//,/ }; do
    for pause in pause nopause; do
      ext=mp4; [ "$kind" = sound ] && ext=mp3
      file="$out/${kind}_${seconds}_$pause.$ext"
      "$bench" stops "$file" "$seconds" "$kind" "$pause" 2>"$out/err" || { cat "$out/err" >&2; continue; }
      echo "    load $(cut -d' ' -f1 /proc/loadavg)"
    done
  done
done
for seconds in $quick; do
  file="$out/long_$seconds.mp4"
  "$bench" longfile "$file" "$(awk -v s="$seconds" 'BEGIN { print s / 60 }')"
  end=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  # The file seeks to its last seconds and decodes to its end.
  decoded=$(ffmpeg -v error -ss "$(awk -v d="$end" 'BEGIN { print d - 5 }')" -i "$file" -map 0:v -f null - 2>&1 | wc -l)
  echo "    ffprobe: $end s; decoding its last 5 s after a seek: $([ "$decoded" = 0 ] && echo clean || echo "$decoded error lines"); load $(cut -d' ' -f1 /proc/loadavg)"
  rm -f "$file"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
