#!/usr/bin/env bash
# Fresh machine to full test run: packages, build, a silent audio output, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
source scripts/audio-sink.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
