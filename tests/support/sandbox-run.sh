#!/usr/bin/env bash
# Runs one test program in a sandbox of its own: HOME, the XDG folders and
# therefore the settings store live in a temporary folder removed afterwards.
# Usage: sandbox-run.sh <label,label,...> <program> [args...]
# Tests labelled x11, e2e or audio run on an X server and a sound server
# started for them alone (two 1920x1080 monitors side by side with openbox, a
# null sink and a sine microphone, as tools/test-env.sh sets them up): on
# shared ones, the pointer moves, key presses, focus changes, full-screen
# windows, pictures, sound devices and sound levels of the tests running
# beside it would reach it. So such tests may run side by side.
set -u
labels=$1; shift
box=$(mktemp -d "${TMPDIR:-/tmp}/recorder-test.XXXXXX")
trap 'rm -rf "$box"' EXIT
mkdir -p "$box/home" "$box/config" "$box/data" "$box/cache" "$box/runtime" "$box/tmp"
chmod 700 "$box/runtime"
export HOME="$box/home" XDG_CONFIG_HOME="$box/config" XDG_DATA_HOME="$box/data" \
       XDG_CACHE_HOME="$box/cache" XDG_RUNTIME_DIR="$box/runtime" TMPDIR="$box/tmp" \
       RECORDER_SANDBOX="$box"
case ",$labels," in
  *",x11,"*|*",e2e,"*|*",audio,"*)
    source "$(dirname "$0")/../../tools/test-env.sh"
    trap 'stop_servers; rm -rf "$box"' EXIT
    start_x_server
    start_sound_server ;;
  *) export QT_QPA_PLATFORM=offscreen ;;
esac
# The programs a test starts find the fake adb (built beside the tests) on
# PATH before the real one: no test starts an adb server on this machine.
export PATH="$(dirname "$1")/adb:$PATH"
"$@"
