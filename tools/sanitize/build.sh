#!/usr/bin/env bash
# Configures the project with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $BUILD_DIR) and builds the tests the sanitizer run
# takes (the unit and sound tests) with what they link.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-sanitize}
# SANITIZED_BUILD tells the tests that time bounds cannot hold here: the
# sanitizers make every step several times slower.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -DSANITIZED_BUILD=1"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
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
