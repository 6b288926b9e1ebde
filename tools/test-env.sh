# Sourced by the test and run scripts: starts what the tests need and stops it
# again on exit, whatever happened.
#   start_x_server      Xvfb (two 1920x1080 monitors side by side) with openbox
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

start_x_server() {
  local n=77
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 3840x1080x24 -nolisten tcp -noreset >"$ENV_WORK/xvfb.log" 2>&1 &
  ENV_PIDS+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  # Two monitors side by side, as RandR reports them to the program.
  xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null 2>&1 || true
  xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null 2>&1 || true
  openbox >"$ENV_WORK/openbox.log" 2>&1 &
  ENV_PIDS+=($!)
  sleep 0.3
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
  for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
}
