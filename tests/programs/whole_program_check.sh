#!/usr/bin/env bash
# Whole-program runs in a sample company: each program runs headless (an
# empty key script), and the hand-over to the next program is recorded
# instead of started.
set -euo pipefail
bin=$1
mkqor=$2
mkcompany=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PAYROLL_TODAY=2004-05-20
fail() { echo "FAILED: $*"; exit 1; }

fresh() {  # a new sample company in $work/c; the programs run in its PROG
  cd "$work"
  rm -rf "$work/c"
  mkdir -p "$work/c"
  "$mkcompany" "$work/c" >/dev/null
  cd "$work/c/PROG"
  : >"$work/keys"
}
# run PROGRAM [mkqor options...]: runs it with a context; leaves the
# hand-over in $work/handover.
run() {
  local program=$1
  shift
  rm -f "$work/handover"
  set +e
  PAYROLL_KEYS="$work/keys" PAYROLL_HANDOVER="$work/handover" "$mkqor" "$@" -- "$bin/$program"
  status=$?
  set -e
}
next_program() { head -1 "$work/handover"; }
decoded() { "$mkqor" --decode-hex "$(sed -n 2p "$work/handover")"; }
tree_sum() { (cd "$work/c" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
# Blanks CurrentPeriod (bytes 9-15) of P!System.SYS in the May folder.
blank_month() {
  local sys
  sys=$(find "$work/c" -ipath '*/Y2547M05/P!System.SYS')
  printf '       ' | dd of="$sys" bs=1 seek=8 conv=notrunc status=none
}

# 1. No month set: EMPMAST leaves its name in P!.DAT and hands over to
#    PERSETUP with the same seven values in a new scrambled form.
fresh
blank_month
run EMPMAST --menu 1040000 --user 2 --code ABC --rounding 1 --lang 1 --display 2 --carried 9 --month 05-2547
[ "$status" = 0 ] || fail "EMPMAST status $status"
[ "$(next_program)" = "PERSETUP.EXE" ] || fail "EMPMAST handed over to $(next_program)"
pdat=$(find "$work/c/MASTER" -iname 'P!.DAT')
[ "$(head -c 8 "$pdat")" = "EMPMAST " ] || fail "P!.DAT holds '$(head -c 8 "$pdat")'"
want=$'menu=1040000\nuser=2\ncode=ABC\nrounding=1\nlang=1\ndisplay=2\ncarried=9\nmonth=05-2547'
got=$(decoded | head -8)
[ "$got" = "$want" ] || fail "the context came back as: $got"

# 2. A menu code no branch names: straight to the next program; the batch
#    programs delete the selection list.
fresh
for p in EMPMAST:MAINMENU.exe CALCPICK:MAINMENU.exe BANKDISK:IDXBUILD.exe TAXFORMS:IDXBUILD.exe CALCSTEP:CALCPICK.exe; do
  program=${p%%:*}
  expected=${p##*:}
  printf '%015d' 0 >"$work/c/MASTER/P!InxSQL.INX"
  run "$program" --menu 9999999 --user 1 --month 05-2547
  [ "$status" = 0 ] || fail "$program status $status"
  [ "$(next_program)" = "$expected" ] || fail "$program handed over to $(next_program), not $expected"
  if [ "$program" = BANKDISK ] || [ "$program" = TAXFORMS ]; then
    [ -z "$(find "$work/c/MASTER" -iname 'P!InxSQL.INX')" ] || fail "$program left the selection list"
  fi
  decoded | grep -qx "menu=9999999" || fail "$program did not hand the context on"
done

# 3. No context: a clear message, no hand-over, no file changed.
fresh
before=$(tree_sum)
for program in EMPMAST CALCPICK CALCSTEP BANKDISK TAXFORMS; do
  rm -f "$work/handover"
  set +e
  env -u QOR PAYROLL_KEYS="$work/keys" PAYROLL_HANDOVER="$work/handover" PAYROLL_SCREEN="$work/screen" \
    "$bin/$program" 2>"$work/said"
  status=$?
  set -e
  [ "$status" != 0 ] || fail "$program without a context ended with status 0"
  [ ! -e "$work/handover" ] || fail "$program without a context handed over"
  grep -q "no user context: start the program from the menu" "$work/screen" || fail "$program showed no message"
  # Also where it stays once the program's screen is gone.
  grep -q "^$program: no user context: start the program from the menu" "$work/said" ||
    fail "$program said on standard error: $(cat "$work/said")"
done
[ "$(tree_sum)" = "$before" ] || fail "a program without a context changed files"

# 4. The menu: a scripted session starts EMPMAST with the chosen item, user
#    and month.
fresh
mkdir "$work/c/Y2547M04"
cat >"$work/keys" <<'KEYS'
"L"                       # English
"U" "3" {Enter}           # user 3
"M" "04-2547" {Enter}     # April
{Down} {Down} {Enter}     # 4010800, the bank table
KEYS
rm -f "$work/handover"
set +e
env -u QOR PAYROLL_KEYS="$work/keys" PAYROLL_HANDOVER="$work/handover" "$bin/MAINMENU"
status=$?
set -e
[ "$status" = 0 ] || fail "MAINMENU status $status"
[ "$(next_program)" = "EMPMAST.exe" ] || fail "MAINMENU started $(next_program)"
decoded | grep -qx "menu=4010800" || fail "menu code: $(decoded)"
decoded | grep -qx "user=3" || fail "user: $(decoded)"
decoded | grep -qx "lang=1" || fail "language: $(decoded)"
decoded | grep -qx "month=04-2547" || fail "month: $(decoded)"

# 5. The menu outside a company's program folder says what is missing and
#    ends with a status that is not 0, before it takes the terminal.
mkdir -p "$work/lone/PROG" "$work/bare/PROG" "$work/bare/MASTER"
cp "$work/c/PROG/PASS-PAY.PAW" "$work/lone/PROG/"
cp "$work/c/PROG/PASS-PAY.PAW" "$work/bare/PROG/"
for case in "c:the user file PASS-PAY.PAW in this folder" "c/MASTER:the user file PASS-PAY.PAW" \
  "lone/PROG:the folder MASTER beside this folder" "bare/PROG:a period folder (such as Y2547M05)"; do
  folder=$work/${case%%:*}
  cd "$folder"
  set +e
  env -u QOR PAYROLL_KEYS="$work/keys" PAYROLL_HANDOVER="$work/handover" "$bin/MAINMENU" 2>"$work/said"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "MAINMENU in $folder: status $status"
  grep -qF "no company here: ${case#*:}" "$work/said" || fail "MAINMENU in $folder said: $(cat "$work/said")"
done

echo "whole-program runs passed"
