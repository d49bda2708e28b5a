#!/usr/bin/env bash
# The PND 1 export over a large staff: for each size, a company of that many
# employees (mkcompany --employees N), the menu stand-in's selection list of
# all of them, then TAXFORMS headless for menu code 3060102: every employee
# the month's return takes recalculated and stored, a line each written to
# "pnd1.txt" on drive A. The run is timed against a floor: plain copies of
# the files the run reads and writes. Default settings (sync_writes =
# journal), as a clerk's run has them.
#
# Usage: bench/tax_export_bench.sh BUILD_DIR [SIZE ...]   (default 10000 100000)
#        bench/tax_export_bench.sh --check BUILD_DIR SIZE  (one untimed run,
#            the file checked: what CI runs)
# Build the programs without sanitizers for figures, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-bench
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=$(cd "${1:?usage: $0 [--check] BUILD_DIR [SIZE ...]}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
bin=$build/bin
mkcompany=$build/tools/mkcompany/mkcompany
mkqor=$build/tools/mkqor/mkqor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A working date in the pay month: every run computes the same amounts.
export PAYROLL_TODAY=2004-05-31
fail() { echo "FAILED: $*" >&2; exit 1; }
now() { date +%s.%N; }

# The employees the month's return takes of N, copies of the sample's 25:
# all but the copies of 009, who left in March.
taken() { local n=$1; echo $((n - (n >= 9 ? (n - 9) / 25 + 1 : 0))); }

run_size() {
  local n=$1 co=$work/co$1
  "$mkcompany" --employees "$n" "$co" >/dev/null
  cd "$co/PROG"
  # The menu: item 3060102 (the seventh); it writes the selection list and
  # hands over to TAXFORMS.
  printf '{Down} {Down} {Down} {Down} {Down} {Down} {Enter}\n' >"$work/menu.keys"
  PAYROLL_KEYS="$work/menu.keys" PAYROLL_HANDOVER="$work/handover" "$bin/MAINMENU" >/dev/null
  [ "$(head -1 "$work/handover")" = TAXFORMS.exe ] || fail "the menu started $(head -1 "$work/handover")"
  local floor=$work/floor$1 list
  list=$(cd "$co" && ls MASTER/J!Person.DAT MASTER/P!Pay.DAT MASTER/P!Roll.DAT MASTER/P!Roll2.DAT \
    MASTER/P!PerPay.DAT MASTER/J!Status.* Y2547M05/P!* | grep -v 'P!Month')
  cp "$co/MASTER/P!InxSQL.INX" "$work/list"
  # TAXFORMS: the instructions, the withholder's form as it comes, Y at the
  # drive prompt.
  printf '{Enter} {Enter} {Enter} {Enter} {Enter} {Enter} "Y"\n' >"$work/tax.keys"
  local t0 t1
  t0=$(now)
  PAYROLL_KEYS="$work/tax.keys" PAYROLL_HANDOVER="$work/handover" \
    "$mkqor" --menu 3060102 --user 1 --month 05-2547 -- "$bin/TAXFORMS" >/dev/null
  t1=$(now)
  [ "$(head -1 "$work/handover")" = IDXBUILD.exe ] || fail "TAXFORMS handed over to $(head -1 "$work/handover")"
  local want=$(($(taken "$n") * 490))
  local got
  got=$(stat -c %s "$co/A/pnd1.txt")
  [ "$got" = "$want" ] || fail "$n employees: pnd1.txt has $got bytes, not $want"
  [ ! -e "$co/MASTER/P!InxSQL.INX" ] || fail "the selection list is still there"
  if [ $check = 1 ]; then
    echo "$n employees: $((want / 490)) lines"
    rm -rf "$co"
    return
  fi
  # The floor: each of those files copied once, read and written, and the
  # tax file written.
  local t2 t3
  t2=$(now)
  mkdir -p "$floor"
  for f in $list; do cp "$co/$f" "$floor/$(echo "$f" | tr / _)"; done
  cp "$work/list" "$floor/list"
  cp "$co/A/pnd1.txt" "$floor/pnd1"
  sync "$floor/pnd1"
  t3=$(now)
  awk -v n="$n" -v run="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" \
    -v floor="$(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }')" 'BEGIN {
      printf "%7d employees: run %8.2f s (%7.1f us each), floor %6.2f s, run/floor %6.1f\n",
        n, run, run / n * 1e6, floor, run / floor
    }' | tee -a "$work/figures"
  awk -v n="$n" -v a="$t0" -v b="$t1" 'BEGIN { print n, b - a }' >>"$work/costs"
  rm -rf "$co" "$floor"
}

for n in "${sizes[@]}"; do run_size "$n"; done
if [ $check = 0 ] && [ ${#sizes[@]} -ge 2 ]; then
  awk 'NR == 1 { n1 = $1; c1 = $2 / $1 } END { printf "per-employee cost at %d against %d: %.2f times (goal: at most 1.2)\n", $1, n1, ($2 / $1) / c1 }' \
    "$work/costs"
fi
