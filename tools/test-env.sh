# Sourced by the test and run scripts: starts what the tests need and stops it
# again on exit, whatever happened.
#   start_x_server      Xvfb (two 1920x1080 monitors side by side) with openbox;
#                       start_x_server 1920x1080: one monitor of that size;
#                       start_x_server stacked: two 1920x1080 monitors, one
#                       above the other
#                       start_x_server xinerama: two 1920x1080 monitors side
#                       by side that Qt sees as two screens (Xephyr with
#                       Xinerama, no RandR)
#                       start_x_server bare: one 1920x1080 monitor on a
#                       server without the MIT-SHM and Composite extensions
#                       (as a remote or some virtual ones)
#   start_sound_server  PulseAudio with a null sink "rec_sink" (system sound)
#                       and a sine source "fake_mic" (microphone)
ENV_WORK=$(mktemp -d "${TMPDIR:-/tmp}/recorder-env.XXXXXX")
ENV_PIDS=()

stop_servers() {
  for pid in "${ENV_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ENV_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$ENV_WORK"
}
trap stop_servers EXIT

# Waits until the server (process $2) that writes its display number into
# $1 answers, and makes it the display. Fails when the server ends first or
# has not answered within a minute (a loaded machine can take seconds).
take_display() {
  local file=$1 pid=$2
  for _ in $(seq 1200); do
    [ -s "$file" ] && break
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -s "$file" ] || return 1
  export DISPLAY=":$(head -n 1 "$file")"
  for _ in $(seq 1200); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Runs the command given (an X server writing its display number to fd 3)
# until one answers, at most three times; its log goes to $1.
start_display() {
  local log=$1; shift
  for attempt in 1 2 3; do
    "$@" 3>"$ENV_WORK/display.$attempt" >"$log" 2>&1 &
    local pid=$!
    if take_display "$ENV_WORK/display.$attempt" "$pid"; then
      ENV_PIDS+=("$pid")
      return 0
    fi
    echo "test-env: X server $* did not answer (attempt $attempt):" >&2
    cat "$log" >&2
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  return 1
}

start_x_server() {
  if [ "${1:-}" = xinerama ]; then
    start_xinerama_server
    return
  fi
  # The server takes a free display itself and tells its number once it
  # listens: servers started at the same moment (test runs side by side, or
  # tests with a server of their own) never pick the same one.
  local size=${1:-3840x1080} extra=()
  [ "$size" = stacked ] && size=1920x2160
  [ "$size" = bare ] && size=1920x1080 && extra=(-extension MIT-SHM -extension Composite)
  start_display "$ENV_WORK/xvfb.log" Xvfb -displayfd 3 -screen 0 "${size}x24" "${extra[@]}" -nolisten tcp -noreset \
    || return 1
  # Two monitors side by side, as RandR reports them to the program.
  if [ -z "${1:-}" ]; then
    xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null 2>&1 || true
    xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null 2>&1 || true
  elif [ "$1" = stacked ]; then
    xrandr --setmonitor top 1920/508x1080/286+0+0 screen >/dev/null 2>&1 || true
    xrandr --setmonitor bottom 1920/508x1080/286+0+1080 none >/dev/null 2>&1 || true
  fi
  start_window_manager
}

# Two 1920x1080 monitors side by side as Qt itself sees them (two screens),
# where RandR's monitors above are seen by the program's own X code only: Qt
# 5 takes its screens from RandR's outputs, of which Xvfb has one. Xephyr
# joins two screens with Xinerama and leaves RandR out, so Qt takes
# Xinerama's; it runs in a hidden Xvfb that holds its window.
start_xinerama_server() {
  start_display "$ENV_WORK/xvfb.log" Xvfb -displayfd 3 -screen 0 3840x1080x24 -nolisten tcp -noreset || return 1
  start_display "$ENV_WORK/xephyr.log" Xephyr -displayfd 3 +xinerama -extension RANDR -screen 1920x1080 \
    -origin 1920,0 -screen 1920x1080 -nolisten tcp -noreset || return 1
  start_window_manager
}

start_window_manager() {
  openbox >"$ENV_WORK/openbox.log" 2>&1 &
  ENV_PIDS+=($!)
  # Ready once it has announced itself on the root window.
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  echo "test-env: openbox did not start:" >&2
  cat "$ENV_WORK/openbox.log" >&2
  return 1
}

start_sound_server() {
  cat >"$ENV_WORK/ci.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$ENV_WORK/pulse.sock
load-module module-null-sink sink_name=rec_sink rate=48000 channels=2
load-module module-sine-source source_name=fake_mic rate=48000 frequency=880
set-default-sink rec_sink
set-default-source fake_mic
PA
  # A runtime folder and no pid file of its own: several test runs (one per
  # worktree) may each have their sound server at the same time.
  mkdir -m 700 -p "$ENV_WORK/pa-runtime"
  XDG_RUNTIME_DIR="$ENV_WORK/pa-runtime" pulseaudio -n -F "$ENV_WORK/ci.pa" --daemonize=no --exit-idle-time=-1 \
    --system=false --use-pid-file=false --log-target=stderr 2>"$ENV_WORK/pa.log" &
  ENV_PIDS+=($!)
  # Low latency matters: at the default latency a player's first half second
  # never reaches the monitor source.
  export PULSE_SERVER="unix:$ENV_WORK/pulse.sock" PULSE_LATENCY_MSEC=20
  for _ in $(seq 1200); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "test-env: the sound server did not start:" >&2
  cat "$ENV_WORK/pa.log" >&2
  return 1
}

# For the benchmarks: the servers started so far pinned to the CPUs named (a
# taskset list; none: left alone), and `pin` set to the command prefix that
# pins what the benchmark starts next.
pin_to_cpus() {
  pin=()
  [ -n "${1:-}" ] || return 0
  pin=(taskset -c "$1")
  for pid in "${ENV_PIDS[@]}"; do taskset -a -p -c "$1" "$pid" >/dev/null 2>&1 || true; done
}

# For the benchmarks: moves the calling shell (and so what it starts later
# without pin) to the CPUs outside the list given, when there are any, so
# that a bench's own polling does not load the CPUs it measures.
keep_off_cpus() {
  [ -n "${1:-}" ] || return 0
  local all="" others="" cpu part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then all+=" $(seq -s ' ' "${part%-*}" "${part#*-}")"; else all+=" $part"; fi
  done
  for cpu in $(seq 0 $(($(nproc --all) - 1))); do
    [[ " $all " == *" $cpu "* ]] || others+="${others:+,}$cpu"
  done
  [ -n "$others" ] && taskset -p -c "$others" $$ >/dev/null 2>&1 || true
}

# For the benchmarks: that many busy loops on the pinned CPUs, as a load.
start_busy_loops() {
  for _ in $(seq "${1:-0}"); do
    "${pin[@]}" sh -c 'while :; do :; done' &
    ENV_PIDS+=($!)
  done
}
