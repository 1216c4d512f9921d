#!/usr/bin/env bash
# Builds the optimised release of every deliverable.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIX_BUILD_TESTS=OFF
cmake --build build/release --parallel "$(nproc)"
echo "Built: build/release"
