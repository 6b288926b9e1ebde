#!/usr/bin/env bash
# Runs one test program in a sandbox of its own: HOME, the XDG folders and
# therefore the settings store live in a temporary folder removed afterwards.
# Usage: sandbox-run.sh <label,label,...> <program> [args...]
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
  *",x11,"*|*",e2e,"*|*",audio,"*) : ;;                       # keep the test X server
  *) export QT_QPA_PLATFORM=offscreen ;;
esac
"$@"
