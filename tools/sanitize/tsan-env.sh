# Sourced by tools/test.sh --tsan: how ThreadSanitizer reports.
san_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A data race or a lock-order inversion ends the program with an error, so
# the test fails; the report names both threads and where they took their
# locks.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:history_size=4:suppressions=$san_dir/tsan.supp"
