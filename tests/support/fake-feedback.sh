#!/bin/sh
# Stands in for the feedback program in the feedback tests: appends the
# number of its arguments and each argument to FAKE_FEEDBACK_LOG, then runs
# the real program (FAKE_FEEDBACK_REAL) on them when that is set.
{
  echo "count $#"
  for arg in "$@"; do echo "arg $arg"; done
} >> "${FAKE_FEEDBACK_LOG:-/dev/null}"
if [ -n "${FAKE_FEEDBACK_REAL:-}" ]; then
  exec "$FAKE_FEEDBACK_REAL" "$@"
fi
exit 0
