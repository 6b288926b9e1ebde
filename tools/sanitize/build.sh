#!/usr/bin/env bash
# Configures the project with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $BUILD_DIR) and builds the tests the sanitizer run
# takes (the unit and sound tests) with what they link. With SANITIZER=thread
# it builds with ThreadSanitizer instead (into build-tsan/ by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sanitizer=${SANITIZER:-address}
# SANITIZED_BUILD tells the tests that time bounds cannot hold here: the
# sanitizers make every step several times slower.
if [ "$sanitizer" = thread ]; then
  build=${BUILD_DIR:-$root/build-tsan}
  link="-fsanitize=thread"
  flags="-O1 -g -fno-omit-frame-pointer -fsanitize=thread -DSANITIZED_BUILD=1"
else
  build=${BUILD_DIR:-$root/build-sanitize}
  link="-fsanitize=address,undefined"
  flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -DSANITIZED_BUILD=1"
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
else
  cmake "$build" >/dev/null
fi
# Each test is the program of the same name, or runs one under another name
# (a second way of running the same program), which is built anyway.
mapfile -t tests < <(cd "$build" && ctest -N -L '^(unit|audio)$' | sed -n 's/^ *Test *#[0-9]*: //p')
known=$(ninja -C "$build" -t targets all | sed 's/:.*//')
targets=()
for test in "${tests[@]}"; do
  if grep -qx "$test" <<<"$known"; then targets+=("$test"); fi
done
# The tests read the shipped resources beside the program.
cmake --build "$build" -j"${BUILD_JOBS:-$(nproc)}" --target resources "${targets[@]}"
