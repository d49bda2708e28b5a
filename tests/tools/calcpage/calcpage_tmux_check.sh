#!/usr/bin/env bash
# The calculation's screens on a real terminal, through calcpage --terminal
# in tmux: an explanation page in its window, then a group's item list with
# an item explained (F5), an amount typed in adjust mode and the list left;
# the report comes after the terminal is given back.
set -euo pipefail
calcpage=$1
mkcompany=$2
sock="payroll-calcpage-$$"
work=$(mktemp -d)
. "$(dirname "$0")/../../support/tmux.sh"
"$mkcompany" "$work/co" >/dev/null 2>&1
cat >"$work/run.sh" <<RUN
"$calcpage" "$work/co" "\$@"
echo "status=\$?"
exec sleep 300
RUN
target=calc
run() { tmx new-session -d -x 80 -y 25 -s calc "env TERM=xterm-256color LC_ALL=C.UTF-8 PAYROLL_TODAY=2004-05-31 bash $work/run.sh $*"; }

run 001 wage --terminal
wait_for "<***ค่าจ้าง***>"
wait_for "ยอดเงินที่ได้รับในงวดนี้"
tmx send-keys -t calc Enter
wait_for "status=0"
pane | grep -qF "result:      85000.00" || { echo "FAILED: no result after the page"; pane; exit 1; }
tmx kill-session -t calc

run 012 items deduction irregular --terminal --adjust
wait_for "<***จ่าย:-"
wait_for "31.25}"
tmx send-keys -t calc F5
wait_for "(ขาดงาน)***>"
tmx send-keys -t calc Enter
tmx send-keys -t calc Down
tmx send-keys -t calc BSpace BSpace 5 0 Enter
wait_for "status=0"
pane | grep -qF "IrregularItemAmounts[14]: 0 -> 50.25" || { echo "FAILED: the typed amount was not stored"; pane; exit 1; }
tmx kill-session -t calc

# The tax explanation: the regular and irregular tax, F5 on the first amount
# opens the income page and its pop-up, the screen comes back, Esc leaves.
run 001 tax --terminal
wait_for "-:ภาษีประจำ:-"
wait_for "{1110000}"
tmx send-keys -t calc F5
wait_for "<***คำนวณเงินได้ทั้งปี(1)***>"
tmx send-keys -t calc Enter
wait_for "[  92500.00]"
tmx send-keys -t calc Enter
wait_for "-:ภาษีไม่ประจำ:-"
tmx send-keys -t calc Up F5
wait_for "<***คำนวณรวมภาษีทั้งสิ้น(2)***>"
tmx send-keys -t calc Enter
wait_for "เข้าตารางอัตราภาษี"
tmx send-keys -t calc Enter
wait_for "-:ภาษีไม่ประจำ:-"
tmx send-keys -t calc Escape
wait_for "status=0"
pane | grep -qF "TaxDeduction: 0 -> 9258.5" || { echo "FAILED: the tax was not stored"; pane; exit 1; }
echo "calcpage on the terminal: a page, an item list and the tax explanation as expected"
