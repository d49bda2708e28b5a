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
. "$(dirname "$0")/run_bench_common.sh" "$@"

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
  list=$(run_files "$co")
  # The selection list goes with the run's exit; it is copied as it was.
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
  local want=$(($(all_but_leavers "$n") * 490))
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
  # shellcheck disable=SC2086
  copy_floor "$co" "$floor" $list
  cp "$work/list" "$floor/list"
  cp "$co/A/pnd1.txt" "$floor/pnd1"
  sync "$floor/pnd1"
  t3=$(now)
  report "$n" "$(seconds "$t0" "$t1")" "$(seconds "$t2" "$t3")"
  rm -rf "$co" "$floor"
}

for n in "${sizes[@]}"; do run_size "$n"; done
summary
