#!/bin/sh
# Runs a test program built with ThreadSanitizer; any data race fails it. On kernels that
# randomise addresses more than ThreadSanitizer can map, the run is repeated with address
# randomisation off for it.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
export TSAN_OPTIONS

output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$@" >"$output" 2>&1
status=$?

if [ "$status" -ne 0 ] && grep -q "unexpected memory mapping" "$output"; then
    setarch "$(uname -m)" -R "$@"
    exit $?
fi

cat "$output"
exit "$status"
