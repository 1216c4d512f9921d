#!/usr/bin/env bash
# Runs a test command on a machine loaded past its cores, as a busy CI machine is: stress-ng
# keeps twice as many workers as cores busy (VORNIX_LOAD_WORKERS sets another number) until
# the command ends, which runs as scripts/test.sh runs the tests. Its exit status is the
# command's.
#   ./scripts/under-load.sh ctest --test-dir build/test -R WindowPlacement --repeat until-fail:30
set -euo pipefail
workers=${VORNIX_LOAD_WORKERS:-$((2 * $(nproc)))}
stress-ng --cpu "$workers" --quiet &
load=$!
trap 'kill "$load"; wait "$load" 2>/dev/null || true' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$@"
