#!/usr/bin/env bash
# Records the same moving content with the engine's capture pipeline and with
# the ffmpeg command line (x11grab + libx264), in turn, at the same encoder
# settings, and prints for each run: CPU seconds per recorded second, peak
# memory, frames expected / written / missed, and the engine ÷ ffmpeg ratio.
#
#   tools/bench-engine.sh [-s seconds] [-r runs] [-f fps] [-p preset] [-c crf]
#                         [-k keyint_seconds] [-t threads] [-n cores] [-W width -H height]
#                         [-x excluded_windows]
# -n 2 pins everything (recorder, X server, content) to two CPUs.
# -x 3 puts three windows of another program over the content and records
# each run a second time with them left out ("hidden" line).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=20 runs=3 fps=30 preset=ultrafast crf=23 keyint=10 threads=2 cores=0 width=1920 height=1080 excluded=0
while getopts "s:r:f:p:c:k:t:n:W:H:x:" opt; do
  case $opt in
    s) seconds=$OPTARG ;; r) runs=$OPTARG ;; f) fps=$OPTARG ;; p) preset=$OPTARG ;;
    c) crf=$OPTARG ;; k) keyint=$OPTARG ;; t) threads=$OPTARG ;; n) cores=$OPTARG ;;
    W) width=$OPTARG ;; H) height=$OPTARG ;; x) excluded=$OPTARG ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
bench=${BUILD_DIR:-$root/build}/bin/delmorra-bench
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed as the peer" >&2; exit 1; }

source "$root/tools/test-env.sh"
start_x_server
pin=()
if [ "$cores" -gt 0 ]; then
  pin=(taskset -c "0-$((cores - 1))")
  for pid in "${ENV_PIDS[@]}"; do taskset -a -p -c "0-$((cores - 1))" "$pid" >/dev/null 2>&1 || true; done
fi
"${pin[@]}" "$bench" animate 0 0 "$width" "$height" &
ENV_PIDS+=($!)
hide=""
if [ "$excluded" -gt 0 ]; then
  helper=${BUILD_DIR:-$root/build}/tests/test_windows
  [ -x "$helper" ] || { echo "build first: $helper is missing" >&2; exit 1; }
  specs=()
  for i in $(seq "$excluded"); do specs+=("Excluded $i;BenchExcluded;c04040;$((i * 300));$((i * 150));640;480"); done
  coproc HELPER { exec "$helper" "${specs[@]}"; }
  for i in $(seq "$excluded"); do
    read -r _ _ id <&"${HELPER[0]}"
    hide+="${hide:+,}$id"
  done
  ENV_PIDS+=($HELPER_PID)
fi
sleep 1.5
out="$ENV_WORK/out"
mkdir -p "$out"
expected=$((fps * seconds))

duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }

run_ffmpeg() {
  local file=$out/ffmpeg_$1.mp4 log=$out/ffmpeg_$1.log
  /usr/bin/time -f "%U %S %M" -o "$out/time" "${pin[@]}" ffmpeg -y -nostdin -loglevel error -stats \
    -f x11grab -draw_mouse 1 -framerate "$fps" -video_size "${width}x${height}" -i "$DISPLAY+0,0" \
    -t "$seconds" -c:v libx264 -preset "$preset" -crf "$crf" -g $((keyint * fps)) -bf 0 \
    -threads "$threads" -pix_fmt yuv420p "$file" 2>"$log"
  local stats drop dup
  stats=$(tr '\r' '\n' <"$log" | grep 'frame=' | tail -1)
  drop=$(sed -n 's/.*drop= *\([0-9]*\).*/\1/p' <<<"$stats"); dup=$(sed -n 's/.*dup= *\([0-9]*\).*/\1/p' <<<"$stats")
  report ffmpeg "$file" "$((${drop:-0} + ${dup:-0}))" "drop ${drop:-0} dup ${dup:-0}"
}

run_engine() {
  local name=${2:-engine} file=$out/${2:-engine}_$1.mp4 line
  line=$(/usr/bin/time -f "%U %S %M" -o "$out/time" "${pin[@]}" "$bench" record "$file" 0 0 "$width" "$height" \
    "$fps" "$seconds" "$preset" "$crf" "$threads" "$keyint" 2>/dev/null)
  local missed dropped first setup
  missed=$(sed -n 's/.*missed \([0-9]*\).*/\1/p' <<<"$line")
  dropped=$(sed -n 's/.*dropped \([0-9]*\).*/\1/p' <<<"$line")
  first=$(sed -n 's/.*first_frame_ms \([0-9.]*\).*/\1/p' <<<"$line")
  setup=$(sed -n 's/.*create_ms \([0-9.]*\).*/\1/p' <<<"$line")
  waited=$(sed -n 's/.*start_ms \([0-9.]*\).*/\1/p' <<<"$line")
  report "$name" "$file" "$((missed + dropped))" \
    "missed $missed dropped $dropped first frame ${first} ms creation ${setup} ms, start waited ${waited} ms"
  grep -E 'by thread|^stop' <<<"$line" | sed 's/^/        /' || true
}

# report NAME FILE MISSED NOTE: one line, and the CPU figure kept for the means.
report() {
  local user sys rss dur n cpu
  read -r user sys rss <"$out/time"
  dur=$(duration "$2"); n=$(frames "$2")
  cpu=$(awk -v u="$user" -v s="$sys" -v d="$dur" 'BEGIN { printf "%.3f", (u + s) / d }')
  printf "%-7s cpu/s %s  peak %4d MB  frames %d expected / %d written / %d missed  (%s)\n" \
    "$1" "$cpu" $((rss / 1024)) "$expected" "$n" "$3" "$4"
  echo "$cpu" >>"$out/$1.cpu"
  echo $((rss / 1024)) >>"$out/$1.rss"
}

echo "${width}x${height} ${fps} fps, $seconds s per run, x264 $preset crf $crf keyint ${keyint}s threads $threads" \
     "$( [ "$cores" -gt 0 ] && echo "on $cores cores" )"
# Other work on the machine inflates both sides' CPU figures (more so when
# pinned to few cores): the load is printed so that a run can be judged.
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do
  run_ffmpeg "$i"
  run_engine "$i"
  if [ -n "$hide" ]; then BENCH_HIDE=$hide run_engine "$i" hidden; fi
done
mean() { awk '{ s += $1 } END { printf "%.3f", s / NR }' "$1"; }
maxof() { sort -n "$1" | tail -1; }
fm=$(mean "$out/ffmpeg.cpu"); em=$(mean "$out/engine.cpu")
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "mean cpu/s: ffmpeg $fm, engine $em; ratio engine/ffmpeg $(awk -v e="$em" -v f="$fm" 'BEGIN { printf "%.2f", e / f }')" \
     "; peak memory: ffmpeg $(maxof "$out/ffmpeg.rss") MB, engine $(maxof "$out/engine.rss") MB"
if [ -n "$hide" ]; then
  hm=$(mean "$out/hidden.cpu")
  echo "with $excluded windows left out: engine $hm cpu/s, $(awk -v h="$hm" -v e="$em" 'BEGIN { printf "%+.1f", (h / e - 1) * 100 }') % against the plain recording"
fi
