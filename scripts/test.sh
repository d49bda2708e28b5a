#!/usr/bin/env bash
# Builds everything with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/need-packages.sh
need_packages g++ cmake ninja-build libgtest-dev libncurses-dev tmux
BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAYROLL_WERROR=ON -DPAYROLL_SANITIZE=ON >/dev/null
cmake --build "$BUILD"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
