#!/usr/bin/env bash
# Runs one test program in a sandbox of its own: HOME, the XDG folders and
# therefore the settings store live in a temporary folder removed afterwards.
# Usage: sandbox-run.sh <label,label,...> <program> [args...]
# Tests labelled x11 or e2e run on an X server started for them alone (two
# 1920x1080 monitors side by side with openbox, as tools/test-env.sh sets up;
# one above the other when the labels also hold "stacked"; two that Qt sees
# as two screens with "xinerama"; one alone, as a laptop's, with
# "onescreen"; one alone on a server without shared memory (MIT-SHM) and
# Composite with "bare"):
# on a shared one, the pointer moves, key presses, focus changes, full-screen
# windows and pictures of the tests running beside it would reach it.
# With RECORDER_OWN_SERVERS=1 (tests run side by side), x11, e2e and audio
# tests also get a sound server of their own (a null sink and a sine
# microphone), and audio tests an X server too: on a shared one, the devices,
# defaults and sound levels of the tests beside them would reach them.
set -u
labels=$1; shift
box=$(mktemp -d "${TMPDIR:-/tmp}/recorder-test.XXXXXX")
trap 'rm -rf "$box"' EXIT
mkdir -p "$box/home" "$box/config" "$box/data" "$box/cache" "$box/runtime" "$box/tmp"
chmod 700 "$box/runtime"
export HOME="$box/home" XDG_CONFIG_HOME="$box/config" XDG_DATA_HOME="$box/data" \
       XDG_CACHE_HOME="$box/cache" XDG_RUNTIME_DIR="$box/runtime" TMPDIR="$box/tmp" \
       RECORDER_SANDBOX="$box"
own=${RECORDER_OWN_SERVERS:-0}
case ",$labels," in
  *",x11,"*|*",e2e,"*|*",audio,"*)
    source "$(dirname "$0")/../../tools/test-env.sh"
    trap 'stop_servers; rm -rf "$box"' EXIT
    case ",$labels," in
      *",stacked,"*) start_x_server stacked ;;
      *",xinerama,"*) start_x_server xinerama ;;
      *",onescreen,"*) start_x_server 1920x1080 ;;
      *",bare,"*) start_x_server bare ;;
      *",x11,"*|*",e2e,"*) start_x_server ;;
      *) [ "$own" = 1 ] && start_x_server ;;                 # else keep the test X server
    esac
    [ "$own" = 1 ] && start_sound_server
    true ;;
  *) export QT_QPA_PLATFORM=offscreen ;;
esac
# The programs a test starts find the fake adb (built beside the tests) on
# PATH before the real one: no test starts an adb server on this machine.
export PATH="$(dirname "$1")/adb:$PATH"
"$@"
