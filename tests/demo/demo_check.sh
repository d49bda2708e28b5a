#!/usr/bin/env bash
# Runs scripts/demo.sh on the built programs inside tmux, goes through every
# menu item and leaves with Esc.
set -euo pipefail
src=$1
build=$2
sock="payroll-demo-$$"
work=$(mktemp -d)
target=demo
. "$(dirname "$0")/../support/tmux.sh"

cat >"$work/run.sh" <<RUN
stty -g >"$work/before"
echo BEFORE-THE-DEMO
PAYROLL_BUILD_DIR="$build" PAYROLL_DEMO_DIR="$work/company" PAYROLL_TODAY=2004-05-20 bash "$src/scripts/demo.sh"
echo "status=\$?" >"$work/status"
stty -g >"$work/after"
echo AFTER-THE-DEMO
exec sleep 300
RUN
tmx new-session -d -x 80 -y 25 -s demo "env TERM=xterm-256color LC_ALL=C.UTF-8 bash $work/run.sh"
# The menu is up and ready for a key when its bottom line shows.
menu_up() { wait_for "$1"; }

menu_up "1040000  EMPMAST"
wait_for "ข้อมูลเงินเดือนพนักงาน"
# English from here on (the language passes from program to program).
tmx send-keys -t demo L
wait_for "Employee pay records"
# Every item: Enter starts its program, which hands back to the menu; the
# menu comes back on the item just run. BANKDISK asks the bank first.
items=(1040000 4010700 4010800 2020000 3020000 3050200 3060102 3060202 3060403 3060401 3060402)
for i in "${!items[@]}"; do
  code=${items[$i]}
  [ "$i" -gt 0 ] && tmx send-keys -t demo Down
  tmx send-keys -t demo Enter
  if [ "$code" = 3050200 ]; then
    wait_for "Bangkok Bank"
    tmx send-keys -t demo Enter
  fi
  # Back in a new menu, started by the program with its context.
  wait_for "Back from menu item $code"
  wait_for "1040000  EMPMAST"
  if [ -e "$work/company/MASTER/P!InxSQL.INX" ]; then
    echo "FAILED: the selection list is still there after $code"; exit 1
  fi
done
tmx send-keys -t demo Escape
wait_for "AFTER-THE-DEMO"
[ "$(cat "$work/status")" = "status=0" ] || { echo "FAILED: $(cat "$work/status")"; exit 1; }
cmp -s "$work/before" "$work/after" || { echo "FAILED: the terminal modes were not restored"; exit 1; }
pane | grep -qF "BEFORE-THE-DEMO" || { echo "FAILED: the shell's screen did not come back"; pane; exit 1; }
echo "demo check passed"
