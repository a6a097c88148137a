#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs every test there: a leak, an out-of-bounds access or undefined behaviour fails
# the test that hits it. ccache, when present, keeps the rebuilds of a CI run short.
# Under the sanitizers every test gets SONVERA_SANITIZE_TEST_TIMEOUT seconds (default 900),
# so one hang cannot hold the run. SONVERA_SANITIZE_ONLY_BUILD=1 builds without testing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DSONVERA_TEST_TIMEOUT="${SONVERA_SANITIZE_TEST_TIMEOUT:-900}" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
if [ "${SONVERA_SANITIZE_ONLY_BUILD:-0}" = 1 ]; then
  exit 0
fi
source scripts/audio-sink.sh
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" "$@"
