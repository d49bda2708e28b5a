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
marker=MADE-BY-MKCOMPANY.txt

if [ -n "${PAYROLL_BUILD_DIR:-}" ]; then
  build=$PAYROLL_BUILD_DIR
else
  . scripts/need-packages.sh
  need_packages g++ cmake ninja-build libncurses-dev
  build=$root/build
  echo "Building the suite in $build (the first build takes a while)..."
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYROLL_TESTS=OFF >/dev/null
  # Ninja's own progress line shows how far the build is.
  cmake --build "$build"
fi

# The entries mkcompany listed in its marker, one a line; status 1 when the
# marker names anything but plain folder names.
made_entries() {
  local entry
  [ -f "$company/$marker" ] || return 0
  while IFS= read -r entry; do
    case "$entry" in
      '' | '#'*) continue ;;
      *[!A-Za-z0-9]*) return 1 ;;
    esac
    echo "$entry"
  done <"$company/$marker"
}

# Why the folder may not be made anew ("" when it may): it must hold the
# company mkcompany made and nothing else.
why_not_anew() {
  local listed name
  if [ ! -f "$company/$marker" ]; then
    echo "$company holds no $marker (which mkcompany writes), so its files cannot be told from yours"
    return
  fi
  if ! listed=$(made_entries) || [ -z "$listed" ]; then
    echo "the list of entries in $company/$marker is damaged"
    return
  fi
  while IFS= read -r name; do
    [ "$name" = "$marker" ] && continue
    if ! grep -qxF -- "$name" <<<"$listed"; then
      echo "$company holds \"$name\", which mkcompany did not make"
      return
    fi
  done < <(ls -A "$company")
}

if [ -d "$company" ] && [ -n "$(ls -A "$company")" ]; then
  if [ ! -d "$company/PROG" ] || [ ! -d "$company/MASTER" ]; then
    echo "$company is not empty and holds no sample company: choose another folder with PAYROLL_DEMO_DIR."
    exit 1
  fi
  if [ -t 0 ]; then
    read -r -p "A company is already in $company. Keep it [Enter] or make it anew [n]? " answer
    if [ "$answer" = n ] || [ "$answer" = N ]; then
      why=$(why_not_anew)
      if [ -n "$why" ]; then
        echo "Not made anew: $why. The company is kept; move your own files elsewhere, or choose another folder with PAYROLL_DEMO_DIR."
        read -r -p "Press Enter for the menu. " _
      else
        read -r -p "This deletes $company and everything in it, also the work done there. Type yes to go on: " sure
        if [ "$sure" = yes ]; then
          # Only what mkcompany made goes, entry by entry.
          made_entries | while IFS= read -r entry; do rm -rf -- "${company:?}/$entry"; done
          rm -f -- "$company/$marker"
          rmdir -- "$company"
        else
          echo "The company is kept."
        fi
      fi
    fi
  fi
fi
if [ ! -d "$company/PROG" ]; then
  mkdir -p "$company"
  "$build/tools/mkcompany/mkcompany" "$company" >/dev/null
  echo "The sample company is in $company."
fi

cd "$company/PROG"
exec "$build/bin/MAINMENU"
