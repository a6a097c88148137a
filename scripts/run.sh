#!/usr/bin/env bash
# Fresh machine to running suite: packages, build, then the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/dist/sonvera
