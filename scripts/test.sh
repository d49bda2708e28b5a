#!/usr/bin/env bash
# Builds everything with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
# With --all (what CI runs) it also builds with clang at -O2 without
# sanitizers and runs the tests once more in that build.
set -euo pipefail
cd "$(dirname "$0")/.."
all=0
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    *) echo "usage: $0 [--all]" >&2; exit 2 ;;
  esac
done
. scripts/need-packages.sh
packages=(g++ cmake ninja-build libgtest-dev libncurses-dev tmux)
[ $all = 1 ] && packages+=(clang)
need_packages "${packages[@]}"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAYROLL_WERROR=ON -DPAYROLL_SANITIZE=ON >/dev/null
cmake --build "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"

if [ $all = 1 ]; then
  CLANG_BUILD=${CLANG_BUILD_DIR:-build-clang}
  CXX=clang++ cmake -S . -B "$CLANG_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DPAYROLL_WERROR=ON -DPAYROLL_SANITIZE=OFF >/dev/null
  cmake --build "$CLANG_BUILD"
  ctest --test-dir "$CLANG_BUILD" --output-on-failure -j "$(nproc)"
fi
