# Sourced by tools/test.sh --sanitize: how the sanitizers report.
san_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A finding ends the program with an error, so the test fails.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$san_dir/ubsan.supp"
export LSAN_OPTIONS="suppressions=$san_dir/lsan.supp:print_suppressions=0"
