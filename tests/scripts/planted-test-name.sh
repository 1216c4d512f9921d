#!/bin/sh
# A name that matches no test fails scripts/check-test-names.sh, the check that stops the
# ThreadSanitizer run before it runs anything: planted beside a real name, in a filter's
# tests and in those it leaves out, against a real program's list of its tests, the check
# fails naming the planted name alone; the real name alone passes.
#   planted-test-name.sh PROGRAM
check="$(dirname "$0")/../../scripts/check-test-names.sh"
program=$1
real='EditorLifetime.*'
planted='FrameTest.TheIdleStepAppliesChangesFromOtherThreads*'
status=0

for filter in "$real:$planted" "$real-$planted"; do
    said=$("$check" "$filter" "$program" 2>&1)
    ended=$?
    if [ "$ended" -ne 1 ] || [ "$said" != "$planted matches no test of $program" ]; then
        echo "the check of '$filter' ended with status $ended, saying: $said"
        status=1
    fi
done

if ! said=$("$check" "$real" "$program" 2>&1); then
    echo "the check of '$real' failed, saying: $said"
    status=1
fi
exit "$status"
