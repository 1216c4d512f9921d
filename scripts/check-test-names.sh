#!/usr/bin/env bash
# Checks that every pattern of a GoogleTest filter (':'-separated, those after a '-' too)
# matches at least one test of a test program, so that a run which names its tests never
# leaves one out unseen once it is renamed or moved: each pattern that matches none is
# printed and the check fails. The command that runs the program follows the filter.
#   ./scripts/check-test-names.sh 'EditorLifetime.*:ChangeBroadcast.*' build/test/tests/editor_tests
set -euo pipefail
filter=$1
shift
program=${*: -1}

# The program's tests as Suite.Test: a suite's line ends in '.' and its tests' lines below it
# are indented; a parameter's value follows a '#'.
if ! listing=$("$@" --gtest_list_tests); then
  echo "$program cannot list its tests" >&2
  exit 1
fi
names=$(awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }' <<<"$listing")

status=0
IFS=':' read -ra patterns <<<"${filter/-/:}"
for pattern in "${patterns[@]}"; do
  [[ -n $pattern ]] || continue
  found=0
  while IFS= read -r name; do
    # Unquoted, the pattern matches as GoogleTest's does: '*' any text, '?' one character.
    if [[ $name == $pattern ]]; then
      found=1
      break
    fi
  done <<<"$names"
  if ((!found)); then
    echo "$pattern matches no test of $program" >&2
    status=1
  fi
done
exit "$status"
