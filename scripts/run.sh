#!/usr/bin/env bash
# Builds the optimised release of every deliverable, then plays the built-in demo phrase
# through the plug-in with the offline host and writes what it sounds like to a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIX_BUILD_TESTS=OFF
cmake --build build/release --parallel "$(nproc)"
echo "Built: build/release"

build/release/tools/vornix-patch --name "Demo" --out build/release/demo.state \
  $(sed 's/#.*//' tools/patch/demo-patch.txt)
build/release/tools/vornix-render \
  --plugin build/release/plugin/Vornix2.so \
  --state build/release/demo.state \
  --out build/release/vornix-demo.wav
echo "Demo phrase: build/release/vornix-demo.wav"
