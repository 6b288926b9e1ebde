#!/usr/bin/env bash
# Set-up, build and every test. Extra arguments go to ctest (e.g. -L unit, -R Settings).
#   --sanitize   builds into build-sanitize (or $BUILD_DIR) with AddressSanitizer
#                and UndefinedBehaviorSanitizer and runs the unit and audio tests
#                there; any finding fails the test that made it.
#   --tsan       the same with ThreadSanitizer, in build-tsan (or $BUILD_DIR):
#                a data race or a lock-order inversion fails the test. Not part
#                of the default run (it is slow).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
elif [ "${1:-}" = "--tsan" ]; then
  sanitize=1
  export SANITIZER=thread
  shift
fi
"$root/tools/setup.sh"
if [ $sanitize = 1 ] && [ "${SANITIZER:-}" = thread ]; then
  export BUILD_DIR=${BUILD_DIR:-$root/build-tsan}
  source "$root/tools/sanitize/tsan-env.sh"
  "$root/tools/sanitize/build.sh"
elif [ $sanitize = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-$root/build-sanitize}
  source "$root/tools/sanitize/env.sh"
  "$root/tools/sanitize/build.sh"
else
  "$root/tools/build.sh"
fi
source "$root/tools/test-env.sh"
start_x_server
start_sound_server
cd "${BUILD_DIR:-$root/build}"
status=0
if [ $sanitize = 1 ]; then
  # The sanitizers slow every test down: the unit tests side by side, the
  # sound tests one at a time, each with more time than usual.
  ctest --output-on-failure -j"$(nproc)" -L '^unit$' --timeout 600 "$@" || status=1
  ctest --output-on-failure -L '^audio$' --timeout 900 "$@" || status=1
  exit $status
fi
# Unit tests run side by side; the others three at a time (NONUNIT_JOBS),
# each x11, e2e or audio test with an X server and a sound server of its
# own. A test that must be alone, as it bounds a recording's length or a
# step's time, is marked RUN_SERIAL. Most window tests wait on the X server
# more than they work: three at a time end about a quarter sooner than two
# at a time, on two cores as on eight. NONUNIT_JOBS=1 runs them one at a time
# on the shared servers.
# A failing test's own output can be long; its failed checks are printed
# again at the very end, where a cut log still shows them.
failures=$(mktemp)
remember_failures() {
  # A failed check and the place that follows it (skips and warnings have
  # places too, and are left out).
  grep -A1 -E '^(FAIL!|XPASS|QFATAL) ' Testing/Temporary/LastTest.log | grep -v '^--$' >>"$failures" 2>/dev/null || true
}
ctest --output-on-failure -j"$(nproc)" -L '^unit$' "$@" || status=1
remember_failures
nonunit_jobs=${NONUNIT_JOBS:-3}
[ "$nonunit_jobs" -gt 1 ] && export RECORDER_OWN_SERVERS=1
ctest --output-on-failure -j"$nonunit_jobs" -LE '^unit$' "$@" || status=1
remember_failures
if [ -s "$failures" ]; then
  echo "Failed checks:"
  cat "$failures"
fi
rm -f "$failures"
exit $status
