#!/bin/sh
# The ThreadSanitizer run itself, as ./scripts/tsan.sh makes it, stops on a name that matches no
# test before it runs any: a copy of the script with a name planted among its own runs in a
# tree of its own, where installing and building do nothing (setup.sh and cmake stand in) and
# the two programs the build would make stand in too, listing the tests of this build's
# programs and noting any other run. The copy fails, naming the planted name alone, and runs
# nothing; the copy as it is checks its names and runs each program once.
#   planted-name-in-real-run.sh EDITOR_TESTS PRESETS_TESTS
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
planted='PlantedSuite.MatchesNoTest*'
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

# A program of the build, standing in: it lists the tests of this build's program of its name
# (named in a file beside it) and notes any other run. The build's stand-in makes one of each.
cat >"$scratch/program" <<'PROGRAM'
#!/bin/sh
case " $* " in
*" --gtest_list_tests "*) exec "$(cat "$0.real")" "$@" ;;
esac
echo "$(basename "$0") $*" >>"$STAND_IN_RUNS"
PROGRAM
mkdir "$scratch/bin"
cat >"$scratch/bin/cmake" <<BUILD
#!/bin/sh
[ "\$1" = --build ] || exit 0
mkdir -p "\$2/tests"
for program in "$1" "$2"; do
    cp "$scratch/program" "\$2/tests/\$(basename "\$program")"
    echo "\$program" >"\$2/tests/\$(basename "\$program").real"
done
BUILD
chmod +x "$scratch/program" "$scratch/bin/cmake"
export STAND_IN_RUNS="$scratch/ran"

# Runs a copy of tsan.sh with the line given put before its check, in a tree of its own: what
# it said goes to said, its status to ended and the programs it ran to ran.
run_copy() {
    tree="$scratch/tree"
    rm -rf "$tree" "$STAND_IN_RUNS"
    mkdir -p "$tree/scripts"
    cp "$scripts/check-test-names.sh" "$tree/scripts/"
    printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup.sh"
    awk -v line="$1" '/^check_names\(\) \{/ && line != "" { print line } { print }' "$scripts/tsan.sh" >"$tree/scripts/tsan.sh"
    chmod +x "$tree/scripts/tsan.sh" "$tree/scripts/setup.sh"
    said=$(PATH="$scratch/bin:$PATH" "$tree/scripts/tsan.sh" 2>&1)
    ended=$?
    ran=$(cat "$STAND_IN_RUNS" 2>/dev/null)
}

run_copy "presets+=':$planted'"
if ! grep -qF "$planted" "$scratch/tree/scripts/tsan.sh"; then
    echo "no name could be planted in tsan.sh: its line 'check_names() {' is gone"
    status=1
elif [ "$ended" -eq 0 ] || [ -n "$ran" ] \
    || [ "$(echo "$said" | grep 'matches no test')" != "$planted matches no test of build/tsan/tests/presets_tests" ]; then
    echo "with a name that matches no test, the run ended with status $ended and ran: ${ran:-nothing}"
    echo "It said: $said"
    status=1
fi

run_copy ""
if [ "$ended" -ne 0 ] || [ "$(echo "$ran" | cut -d' ' -f1 | sort | tr '\n' ' ')" != "editor_tests presets_tests " ]; then
    echo "as it is, the run ended with status $ended and ran: ${ran:-nothing}"
    echo "It said: $said"
    status=1
fi
exit "$status"
