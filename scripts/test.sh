#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNIX_SANITIZE=address,undefined \
  -DVORNIX_BUILD_BENCH=OFF
cmake --build build/test --parallel "$jobs"

# Each test program lives in a home of its own and opens windows only on displays of its own
# (tests/support/ProgramHome.cpp, ProgramDefaults.cpp): the user's files and desktop are never
# touched.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure --parallel "$jobs"
