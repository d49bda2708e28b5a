#!/usr/bin/env bash
# Builds the suite, makes the sample company (once) in a folder of yours,
# and starts the menu there in this terminal.
#
#   PAYROLL_DEMO_DIR   the company folder (default: ~/payroll-demo)
#   PAYROLL_BUILD_DIR  use this existing build instead of building (tests)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
company=${PAYROLL_DEMO_DIR:-$HOME/payroll-demo}

if [ -n "${PAYROLL_BUILD_DIR:-}" ]; then
  build=$PAYROLL_BUILD_DIR
else
  . scripts/need-packages.sh
  need_packages g++ cmake ninja-build libncurses-dev
  build=$root/build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYROLL_TESTS=OFF >/dev/null
  cmake --build "$build" >/dev/null
fi

if [ -d "$company" ] && [ -n "$(ls -A "$company")" ]; then
  if [ ! -d "$company/PROG" ] || [ ! -d "$company/MASTER" ]; then
    echo "$company is not empty and holds no sample company: choose another folder with PAYROLL_DEMO_DIR."
    exit 1
  fi
  if [ -t 0 ] && [ -z "${PAYROLL_BUILD_DIR:-}" ]; then
    read -r -p "A company is already in $company. Keep it [Enter] or make it anew [n]? " answer
    if [ "$answer" = n ] || [ "$answer" = N ]; then
      rm -rf "$company"
    fi
  fi
fi
if [ ! -d "$company/PROG" ]; then
  mkdir -p "$company"
  "$build/tools/mkcompany/mkcompany" "$company"
  echo "The sample company is in $company."
fi

cd "$company/PROG"
exec "$build/bin/MAINMENU"
