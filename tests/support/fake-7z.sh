#!/bin/sh
# Stands in for Debian's 7z in the feedback tests. FAKE_7Z_MODE chooses:
#   fail  - ends at once with 7-Zip's "fatal error" status 2, no archive
#   hang  - runs until it is killed
#   (unset) - runs the real 7z
# When FAKE_7Z_LOG is set, every argument is appended to it, one a line,
# after a line "run <pid>"; the copies of the logs (files in a folder named
# "feedback-logs-...") are listed with their permissions as
# "mode <octal> <name>", and so is that folder, once, as "folder <octal>".
if [ -n "${FAKE_7Z_LOG:-}" ]; then
  echo "run $$" >> "$FAKE_7Z_LOG"
  for arg in "$@"; do
    echo "arg $arg" >> "$FAKE_7Z_LOG"
  done
  for arg in "$@"; do
    case "$arg" in
      */feedback-logs-*/*) echo "mode $(stat -c %a "$arg") $arg" >> "$FAKE_7Z_LOG"
        folder_mode="folder $(stat -c %a "$(dirname "$arg")")" ;;
    esac
  done
  if [ -n "${folder_mode:-}" ]; then echo "$folder_mode" >> "$FAKE_7Z_LOG"; fi
fi
case "${FAKE_7Z_MODE:-}" in
  fail) exit 2 ;;
  hang) exec sleep 600 ;;
esac
exec /usr/bin/7z "$@"
