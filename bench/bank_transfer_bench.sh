#!/usr/bin/env bash
# The bank transfer run over a large staff: for each size, a company of that
# many employees (mkcompany --employees N), the menu stand-in's bank choice
# (Thai Military Bank) and selection list, then BANKDISK headless: every
# employee recalculated and stored, the transfer file written and copied to
# drive A. The run is timed against a floor: plain copies of the files the
# run reads and writes. Default settings (sync_writes = journal), as a
# clerk's run has them.
#
# Usage: bench/bank_transfer_bench.sh BUILD_DIR [SIZE ...]   (default 10000 100000)
#        bench/bank_transfer_bench.sh --check BUILD_DIR SIZE  (one untimed run,
#            the file checked: what CI runs)
# Build the programs without sanitizers for figures, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-bench
. "$(dirname "$0")/run_bench_common.sh" "$@"

run_size() {
  local n=$1 co=$work/co$1
  "$mkcompany" --employees "$n" "$co" >/dev/null
  cd "$co/PROG"
  # The menu: item 3050200, the ninth bank; it writes the bank choice and
  # the selection list and hands over to BANKDISK.
  printf '{Down} {Down} {Down} {Down} {Down} {Enter}\n{Down} {Down} {Down} {Down} {Down} {Down} {Down} {Down} {Enter}\n' \
    >"$work/menu.keys"
  local t0 t1 t2 t3
  t0=$(now)
  PAYROLL_KEYS="$work/menu.keys" PAYROLL_HANDOVER="$work/handover" "$bin/MAINMENU" >/dev/null
  t1=$(now)
  [ "$(head -1 "$work/handover")" = BANKDISK.exe ] || fail "the menu started $(head -1 "$work/handover")"
  # The files the run reads and writes, as they stand before it.
  local floor=$work/floor$1 list
  list=$(run_files "$co" MASTER/P!Comp.DAT)
  # The selection list goes with the run's exit; it is copied as it was.
  cp "$co/MASTER/P!InxSQL.INX" "$work/list"
  # BANKDISK: the company code, branch 001, Y at the drive prompt.
  printf '{Enter} "001" {Enter} "Y"\n' >"$work/bank.keys"
  # BANKDISK with the menu's context (menu code, user 1, the pay month).
  t2=$(now)
  PAYROLL_KEYS="$work/bank.keys" PAYROLL_HANDOVER="$work/handover" \
    "$mkqor" --menu 3050200 --user 1 --month 05-2547 -- "$bin/BANKDISK" >/dev/null
  t3=$(now)
  [ "$(head -1 "$work/handover")" = IDXBUILD.exe ] || fail "BANKDISK handed over to $(head -1 "$work/handover")"
  local want=$(($(all_but_leavers "$n") * 43))
  local got
  got=$(stat -c %s "$co/A/FDEP0740.txt")
  [ "$got" = "$want" ] || fail "$n employees: the diskette file has $got bytes, not $want"
  cmp -s "$co/A/FDEP0740.txt" "$co/MASTER/FDEP0740.txt" || fail "the copy differs from the work file"
  [ ! -e "$co/MASTER/P!InxSQL.INX" ] || fail "the selection list is still there"
  if [ $check = 1 ]; then
    echo "$n employees: $((want / 43)) transfers, the file copied"
    rm -rf "$co"
    return
  fi
  # The floor: each of those files copied once, read and written, and the
  # transfer file written and copied.
  local t4 t5
  t4=$(now)
  # shellcheck disable=SC2086
  copy_floor "$co" "$floor" $list
  cp "$work/list" "$floor/list"
  cp "$co/MASTER/FDEP0740.txt" "$floor/work"
  cp "$floor/work" "$floor/copy"
  sync "$floor/copy"
  t5=$(now)
  report "$n" "$(seconds "$t2" "$t3")" "$(seconds "$t4" "$t5")" \
    "$(awk -v m="$(seconds "$t0" "$t1")" 'BEGIN { printf "; menu and list %6.2f s", m }')"
  rm -rf "$co" "$floor"
}

for n in "${sizes[@]}"; do run_size "$n"; done
summary
