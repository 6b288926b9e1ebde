#!/usr/bin/env bash
# Records the same moving content with the engine and with the ffmpeg command
# line (x11grab + libx264), in turn, at the same encoder settings, and prints
# for each run: CPU seconds per recorded second (the recorder's own and the X
# server's share, which the grabs cost it), peak memory, frames expected /
# written / missed, and the engine ÷ ffmpeg ratio. The machine's load is shown
# beside every run: other work inflates both sides' figures.
#
#   tools/bench-engine.sh [-s seconds] [-r runs] [-f fps] [-p preset] [-c crf]
#                         [-k keyint_seconds] [-t threads] [-n cpus] [-W width -H height]
#                         [-x excluded_windows] [-d] [-a] [-P] [-l busy_loops] [-e] [-L]
# -d records through the engine's public functions with the program's default
#    options (what a user gets: the engine chooses preset and threads; the
#    ffmpeg peer is given the same choice, crf 23 and 5 s key frames).
# -n 2,3 pins everything (recorders, X server, content, sound server, load) to
#    the CPUs named (a taskset list); without it nothing is pinned.
# -a records the system sound too, while a tone plays into it; both recorders
#    encode it as the engine does by default (AAC, 160 kbit/s, 48 kHz stereo)
#    and choose their own sound buffering, as on a user's machine (the test
#    sound server's low-latency setting is for the player only). Each file's
#    sound head is shown: its quiet 10 ms windows from the file's start and
#    from its first picture, with their median and spread over the runs.
# -P with -a plays the tone at the player's default latency (seconds of
#    sound rendered ahead, as most players do) instead of 20 ms. With -d the
#    engine is driven as the program drives it: the system sound's meter
#    shown until it reads the tone, taken away, the recorder made and
#    started at once (BENCH_NO_METER=1: no meter, as a recording made with
#    the home window never shown); the time from Start() to the recording's
#    first picture is shown for each run, with the median and spread.
# -l 4 keeps 4 busy loops running on the same CPUs (other work on the machine).
# -e runs the engine alone (no ffmpeg peer, no ratio): for long runs.
# -L with -d gives the ffmpeg peer the x264 options the engine adds to its
#    preset for a live recording (look-ahead, B-pictures, sub-pixel search):
#    both encoders then do the same work per picture.
# -x 3 puts three windows of another program over the content and records
#    each run a second time with them left out ("hidden" line).
# "moving" is the share of pictures in which the content changed: both
# recorders should see the same, or their CPU figures are not like for like.
# Missed frames: the engine's own counters (missed slots + dropped pictures)
# and the gaps in the file's timestamps; ffmpeg's drop + dup counters.
# Expected frames follow the engine's rule: one per frame slot from the start
# to the stop, both included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=20 runs=3 fps=30 preset=ultrafast crf=23 keyint=10 threads=2 cpus="" width=1920 height=1080
excluded=0 defaults=0 sound=0 loops=0 peer=1 same=0 peerparams= playerlatency=(--latency-msec=20)
while getopts "s:r:f:p:c:k:t:n:W:H:x:daPl:eL" opt; do
  case $opt in
    s) seconds=$OPTARG ;; r) runs=$OPTARG ;; f) fps=$OPTARG ;; p) preset=$OPTARG ;;
    c) crf=$OPTARG ;; k) keyint=$OPTARG ;; t) threads=$OPTARG ;; n) cpus=$OPTARG ;;
    W) width=$OPTARG ;; H) height=$OPTARG ;; x) excluded=$OPTARG ;;
    d) defaults=1 ;; a) sound=1 ;; l) loops=$OPTARG ;; e) peer=0 ;; L) same=1 ;; P) playerlatency=() ;;
    *) sed -n '2,40p' "$0"; exit 2 ;;
  esac
done
bench=${BUILD_DIR:-$root/build}/bin/delmorra-bench
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed as the peer" >&2; exit 1; }
if [ -n "$cpus" ] && ! taskset -c "$cpus" true 2>/dev/null; then
  echo "-n $cpus: not a CPU list this machine has" >&2
  exit 2
fi

source "$root/tools/test-env.sh"
start_x_server
xpid=${ENV_PIDS[0]}
[ "$sound" = 1 ] && start_sound_server
pin_to_cpus "$cpus"
"${pin[@]}" "$bench" animate 0 0 "$width" "$height" &
ENV_PIDS+=($!)
start_busy_loops "$loops"
if [ "$sound" = 1 ]; then
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60:sample_rate=48000" -ac 2 "$ENV_WORK/tone.wav"
  "${pin[@]}" env -u PULSE_LATENCY_MSEC sh -c "while :; do paplay ${playerlatency[*]} --device=rec_sink '$ENV_WORK/tone.wav'; done" &
  ENV_PIDS+=($!)
fi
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

# The X server's CPU seconds so far, and its rate with only the content
# running: what a recorder adds above that rate is its share.
xcpu() { awk -v t="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); split($0, f, " "); printf "%.3f", (f[12] + f[13]) / t }' "/proc/$xpid/stat"; }
now() { date +%s.%N; }
x0=$(xcpu) t0=$(now)
sleep 3
xrate=$(awk -v a="$x0" -v b="$(xcpu)" -v s="$t0" -v e="$(now)" 'BEGIN { printf "%.4f", (b - a) / (e - s) }')

if [ "$defaults" = 1 ]; then
  read -r preset threads usable x264params < <("${pin[@]}" "$bench" choice "$width" "$height" "$fps")
  crf=23 keyint=5
  label="the program's default options (engine's choice on $usable usable CPUs: $preset ${x264params:+$x264params }$threads thread(s))"
  if [ "$same" = 1 ]; then
    peerparams=$x264params
    label="$label; ffmpeg given the same x264 options"
  fi
else
  label="x264 $preset crf $crf keyint ${keyint}s threads $threads"
fi

duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
# Frame slots the file's video timestamps leave out (before the last one).
gaps() {
  ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$1" |
    awk -v f="$fps" 'NF { s = int($1 * f + 0.5); if (s > last) last = s; n++ } END { print last + 1 - n }'
}
# Pictures in which the content moved, in percent: x264 codes a picture
# that repeats the one before in a few dozen bytes. A recorder whose pictures
# mostly repeat had less to encode: its CPU figure is then not comparable.
moving() {
  ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "$1" |
    awk 'NF { n++; if ($1 >= 200) m++ } END { printf "%.0f", n ? 100 * m / n : 0 }'
}
# Where the sound ends against the picture, in ms (drift shows here).
soundOffset() {
  ffprobe -v error -show_entries stream=codec_type,start_time,duration -of csv=p=0 "$1" |
    awk -F, '{ end[$1] = $2 + $3 } END { if ("audio" in end) printf "%+.0f", (end["audio"] - end["video"]) * 1000; else print "-" }'
}
# Quiet 10 ms windows at the head of the sound track while the tone plays:
# "file/picture", counted from the file's time 0 and from its first picture.
quietHead() {
  local a v
  a=$(ffprobe -v error -select_streams a:0 -show_entries stream=start_time -of csv=p=0 "$1")
  v=$(ffprobe -v error -select_streams v:0 -show_entries stream=start_time -of csv=p=0 "$1")
  [ -n "$a" ] || { echo "-"; return; }
  ffmpeg -v error -i "$1" -map 0:a:0 -t 1 -f f32le -ac 1 -ar 48000 - 2>/dev/null | python3 -c '
import struct, sys
a, v = float(sys.argv[1]), float(sys.argv[2] or sys.argv[1])
d = sys.stdin.buffer.read()
s = struct.unpack("%df" % (len(d) // 4), d)
def quiet(t):
    i = max(0, int(round((t - a) * 48000)))
    n = 0
    while i + 480 <= len(s) and max(abs(x) for x in s[i:i + 480]) < 0.03:
        n += 1; i += 480
    return n
print("%d/%d" % (quiet(0.0), quiet(v)))' "$a" "$v"
}
load() { cut -d' ' -f1 /proc/loadavg; }

# run NAME FILE COMMAND...: times the command, the X server beside it.
timed() {
  local xa ta
  xa=$(xcpu) ta=$(now)
  /usr/bin/time -f "%U %S %M" -o "$out/time" env -u PULSE_LATENCY_MSEC "${pin[@]}" "$@"
  xshare=$(awk -v a="$xa" -v b="$(xcpu)" -v s="$ta" -v e="$(now)" -v r="$xrate" \
    'BEGIN { x = (b - a) - r * (e - s); printf "%.3f", x < 0 ? 0 : x }')
}

run_ffmpeg() {
  local file=$out/ffmpeg_$1.mp4 log=$out/ffmpeg_$1.log audio=()
  [ "$sound" = 1 ] && audio=(-f pulse -i rec_sink.monitor -c:a aac -b:a 160k -ar 48000 -ac 2)
  timed ffmpeg -y -nostdin -loglevel error -stats \
    -f x11grab -draw_mouse 1 -framerate "$fps" -video_size "${width}x${height}" -i "$DISPLAY+0,0" "${audio[@]}" \
    -t "$seconds" -c:v libx264 -preset "$preset" ${peerparams:+-x264-params "$peerparams"} -crf "$crf" -g $((keyint * fps)) -bf 0 \
    -threads "$threads" -pix_fmt yuv420p "$file" 2>"$log"
  local stats drop dup n
  stats=$(tr '\r' '\n' <"$log" | grep 'frame=' | tail -1)
  drop=$(sed -n 's/.*drop= *\([0-9]*\).*/\1/p' <<<"$stats"); dup=$(sed -n 's/.*dup= *\([0-9]*\).*/\1/p' <<<"$stats")
  n=$(frames "$file")
  report ffmpeg "$file" "$n" "$((${drop:-0} + ${dup:-0}))" "drop ${drop:-0} dup ${dup:-0}"
}

run_engine() {
  local name=${2:-engine} file=$out/${2:-engine}_$1.mp4 line
  if [ "$defaults" = 1 ]; then
    BENCH_KEEP_LOG=${BENCH_KEEP_LOGS:+1} timed "$bench" api "$file" "$width" "$height" "$fps" "$seconds" "$sound" \
      >"$out/line" 2>"$out/engine_$1.log"
  else
    timed "$bench" record "$file" 0 0 "$width" "$height" "$fps" "$seconds" "$preset" "$crf" "$threads" "$keyint" \
      "$sound" >"$out/line" 2>"$out/engine_$1.log"
  fi
  line=$(cat "$out/line")
  # BENCH_KEEP_LOGS=dir keeps each run's engine log there.
  if [ -n "${BENCH_KEEP_LOGS:-}" ]; then
    local kept
    kept=$(sed -n 's/^engine log: //p' "$out/engine_$1.log")
    if [ -n "$kept" ]; then cp "$kept" "$BENCH_KEEP_LOGS/${name}_$1.log"; fi
  fi
  local expected missed dropped first setup waited started picture head n gap counts
  counts=$(grep -m1 '^expected ' <<<"$line")
  expected=$(sed -n 's/^expected \([0-9]*\).*/\1/p' <<<"$counts")
  missed=$(sed -n 's/.* missed \([0-9]*\).*/\1/p' <<<"$counts")
  dropped=$(sed -n 's/.* dropped \([0-9]*\).*/\1/p' <<<"$counts")
  setup=$(sed -n 's/.*create_ms \([0-9.]*\).*/\1/p' <<<"$counts")
  waited=$(sed -n 's/.*start_ms \([0-9.]*\).*/\1/p' <<<"$counts")
  started=$(sed -n 's/.*started_ms \([-0-9.]*\).*/\1/p' <<<"$counts")
  picture=$(sed -n 's/.*first_picture_ms \([-0-9.]*\).*/\1/p' <<<"$counts")
  n=$(frames "$file")
  gap=$(gaps "$file")
  report "$name" "$file" "$n" "$((missed + dropped))" \
    "missed $missed dropped $dropped, file gaps $gap; creation ${setup} ms, start waited ${waited} ms${started:+, recording began ${started} ms after Start() (first picture encoded at ${picture} ms)}" "$expected"
  grep -E 'by thread|^stop|^libav|^        ' <<<"$line" | sed 's/^ */        /' || true
}

# report NAME FILE WRITTEN MISSED NOTE [EXPECTED]: one line, and the figures kept for the means.
report() {
  local user sys rss dur cpu x expected=${6:-}
  read -r user sys rss <"$out/time"
  dur=$(duration "$2")
  [ -n "$expected" ] || expected=$(awk -v d="$dur" -v f="$fps" 'BEGIN { printf "%d", d * f + 0.5 }')
  cpu=$(awk -v u="$user" -v s="$sys" -v d="$dur" 'BEGIN { printf "%.3f", (u + s) / d }')
  x=$(awk -v x="$xshare" -v d="$dur" 'BEGIN { printf "%.3f", x / d }')
  local mov
  mov=$(moving "$2")
  printf "%-7s cpu/s %s + X %s = %s  peak %4d MB  frames %d expected / %d written / %d missed  moving %s %%  %s kbit/s  sound end %s ms  load %s  (%s)\n" \
    "$1" "$cpu" "$x" "$(awk -v a="$cpu" -v b="$x" 'BEGIN { printf "%.3f", a + b }')" $((rss / 1024)) \
    "$expected" "$3" "$4" "$mov" "$(awk -v b="$(stat -c %s "$2")" -v d="$dur" 'BEGIN { printf "%.0f", b * 8 / 1000 / d }')" \
    "$(soundOffset "$2")" "$(load)" "$5"
  if [ "$sound" = 1 ]; then
    head=$(quietHead "$2")
    echo "        sound head: quiet 10 ms windows $head (from the file's start / from its first picture)"
    echo "$head" >>"$out/$1.head"
    if [ -n "${started:-}" ] && [ "$1" = engine ]; then echo "$started" >>"$out/engine.started"; fi
  fi
  echo "$mov" >>"$out/$1.moving"
  awk -v a="$cpu" -v b="$x" 'BEGIN { printf "%.3f\n", a + b }' >>"$out/$1.cpu"
  echo $((rss / 1024)) >>"$out/$1.rss"
}

echo "${width}x${height} ${fps} fps, $seconds s per run, $label" \
     "$( [ -n "$cpus" ] && echo "on CPUs $cpus" )$( [ "$sound" = 1 ] && echo ", with system sound" )" \
     "$( [ "$loops" -gt 0 ] && echo ", $loops busy loops beside" )"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); X server with the content alone: $xrate cpu/s"
for i in $(seq "$runs"); do
  [ "$peer" = 1 ] && run_ffmpeg "$i"
  run_engine "$i"
  if [ -n "$hide" ]; then BENCH_HIDE=$hide run_engine "$i" hidden; fi
done
mean() { awk '{ s += $1 } END { printf "%.3f", s / NR }' "$1"; }
maxof() { sort -n "$1" | tail -1; }
# "median M (min-max) over N runs" of a file's first column.
spread() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %g (%g-%g) over %d runs", m, v[1], v[NR], NR }'
}
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$sound" = 1 ]; then
  for who in ffmpeg engine; do
    [ -s "$out/$who.head" ] || continue
    echo "$who's sound head, quiet 10 ms windows (from the file's start/from its first picture) by run: $(paste -sd' ' "$out/$who.head");" \
      "from the file's start $(cut -d/ -f1 "$out/$who.head" >"$out/$who.head0"; spread "$out/$who.head0")"
  done
  if [ -s "$out/engine.started" ]; then
    echo "engine's recording began after Start() by run (ms): $(paste -sd' ' "$out/engine.started"); $(spread "$out/engine.started")"
  fi
fi
[ "$peer" = 1 ] || exit 0
fm=$(mean "$out/ffmpeg.cpu"); em=$(mean "$out/engine.cpu")
echo "mean cpu/s with the X server's share: ffmpeg $fm, engine $em; ratio engine/ffmpeg $(awk -v e="$em" -v f="$fm" 'BEGIN { printf "%.2f", e / f }')" \
     "; peak memory: ffmpeg $(maxof "$out/ffmpeg.rss") MB, engine $(maxof "$out/engine.rss") MB"
fmov=$(mean "$out/ffmpeg.moving"); emov=$(mean "$out/engine.moving")
echo "content moving in ${fmov%.*} % of ffmpeg's pictures and ${emov%.*} % of the engine's" \
     "$(awk -v f="$fmov" -v e="$emov" 'BEGIN { if (f < e * 0.8) print "(ffmpeg recorded fewer moving pictures: its encoder had less to do, and the ratio favours it)" }')"
if [ -n "$hide" ]; then
  hm=$(mean "$out/hidden.cpu")
  echo "with $excluded windows left out: engine $hm cpu/s, $(awk -v h="$hm" -v e="$em" 'BEGIN { printf "%+.1f", (h / e - 1) * 100 }') % against the plain recording"
fi
