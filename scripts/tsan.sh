#!/usr/bin/env bash
# Builds the tests in which threads meet with ThreadSanitizer, in a build folder of its own
# (build/tsan; ThreadSanitizer cannot share a program with AddressSanitizer), and runs them:
# the editor's pending changes against its opening and closing, the preset store's readers
# against its edits, and the control manager against the audio thread. Any data race fails,
# and so does a name below that matches no test, before anything runs.
#   ./scripts/tsan.sh --check-names BUILD   only checks the names against the programs of
#                                           another build (the tests' build has them too)
set -euo pipefail
cd "$(dirname "$0")/.."

# The tests whose threads meet, by test name.
editor='EditorLifetime.*'
editor+=':EditorOnInstrument.AChangeFromAnotherThread*'
editor+=':EditorWindow.*FromAnyThread:EditorWindow.*FromAnotherThread*:EditorWindow.AValueChangedWhileClosed*'
editor+=':ChangeBroadcast.*:KeyboardLights.*:KeyboardPanel.*FromTheAudioThread*'
editor+=':FrameTest.TheIdleStepAsksForARedrawOfWhatAChangeFromAnotherThreadMoved'
editor+=':SynthPanel.ChangesFromAnotherThread*:WholeEditor.ProgramLoadedByTheHostOnAnotherThread*'
presets='StoreThreadsTest.*:ControlManagerConcurrency.*:ControlMap.Dispatch*:ControlMap.*LearnRequest*'
presets+=':SoundMapSupport.ProcessCounterNestsAcrossThreads'

# Checks the names against the programs of a build folder, run with what comes after it.
check_names() {
  local build=$1 status=0
  shift
  ./scripts/check-test-names.sh "$editor" "$@" "$build/tests/editor_tests" || status=1
  ./scripts/check-test-names.sh "$presets" "$@" "$build/tests/presets_tests" || status=1
  return "$status"
}

if [[ ${1:-} == --check-names ]]; then
  check_names "$2"
  exit
fi

./scripts/setup.sh

jobs=${JOBS:-$(nproc)}
cmake -S . -B build/tsan -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNIX_SANITIZE=thread \
  -DVORNIX_BUILD_BENCH=OFF \
  -DVORNIX_TSAN_TESTS=OFF
cmake --build build/tsan --parallel "$jobs" --target editor_tests presets_tests

# Each test program lives in a home of its own, as in the test build. JUCE is instrumented in
# this build too, so ThreadSanitizer sees its threads' hand-offs, and no report needs
# suppressing.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

# ThreadSanitizer maps memory at fixed places, which address randomisation beyond what it
# knows may take: the programs run without it. Every name matches a test before any runs.
unrandomised=(setarch "$(uname -m)" -R)
check_names build/tsan "${unrandomised[@]}"
status=0
run() {
  echo "== $1"
  "${unrandomised[@]}" "$@" || status=1
}
run build/tsan/tests/editor_tests --gtest_filter="$editor"
run build/tsan/tests/presets_tests --gtest_filter="$presets"
exit "$status"
