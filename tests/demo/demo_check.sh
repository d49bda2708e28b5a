#!/usr/bin/env bash
# Runs scripts/demo.sh on the built programs inside tmux: the bank list
# over the Thai menu, the employee pages in Thai with a Thai address typed
# and the salary page with its amounts, then every menu item in English
# (EMPMAST's two tables with a record loaded, the calculation of one
# employee), and leaves with Esc; then starts it again
# on the company it made: kept, made anew after the second confirmation,
# and refused while the folder holds a file of the user's.
set -euo pipefail
src=$1
build=$2
sock="payroll-demo-$$"
work=$(mktemp -d)
company=$work/company
. "$(dirname "$0")/../support/tmux.sh"

# run.sh NAME: runs the demo once, keeping the terminal modes before and
# after and the exit status.
cat >"$work/run.sh" <<RUN
stty -g >"$work/\$1.before"
echo BEFORE-THE-DEMO
PAYROLL_BUILD_DIR="$build" PAYROLL_DEMO_DIR="$company" PAYROLL_TODAY=2004-05-20 bash "$src/scripts/demo.sh"
echo "status=\$?" >"$work/\$1.status"
stty -g >"$work/\$1.after"
echo AFTER-THE-DEMO
exec sleep 300
RUN
start() {  # name
  tmx new-session -d -x 80 -y 25 -s "$1" "env TERM=xterm-256color LC_ALL=C.UTF-8 bash $work/run.sh $1"
  target=$1
}
# Waits for a text that may run over the terminal's line end.
wait_joined() {
  local i
  for i in $(seq 300); do
    if tmx capture-pane -p -J -t "$target" | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the pane never showed: $1"
  tmx capture-pane -p -J -t "$target"
  exit 1
}
# Esc leaves the menu; the terminal is as it was.
leave() {  # name
  tmx send-keys -t "$1" Escape
  wait_for "AFTER-THE-DEMO"
  [ "$(cat "$work/$1.status")" = "status=0" ] || { echo "FAILED: $1: $(cat "$work/$1.status")"; exit 1; }
  cmp -s "$work/$1.before" "$work/$1.after" || { echo "FAILED: $1: the terminal modes were not restored"; exit 1; }
  pane | grep -qF "BEFORE-THE-DEMO" || { echo "FAILED: $1: the shell's screen did not come back"; pane; exit 1; }
}

# Esc on an entry screen and "do not save" at its question.
leave_unsaved() {
  tmx send-keys -t demo Escape
  wait_for "ไม่ต้องการ"
  tmx send-keys -t demo Right
  tmx send-keys -t demo Enter
}

# The character shown at a terminal column (from 0) of a line: Thai marks
# take no column of their own.
at_column() {
  local shown
  shown=$(sed 's/[ัิีึืฺุู็่้๊๋์ํ๎]//g' <<<"$1")
  printf '%s' "${shown:$2:1}"
}

start demo
wait_for "1040000  EMPMAST"
wait_for "ข้อมูลเงินเดือนพนักงาน"
# The bank list over the Thai menu: on every row both of its frame edges
# stand at their columns (39 and 76), whatever Thai lies to their left,
# and the Thai bank names are shown.
tmx send-keys -t demo Down Down Down Down Down Enter
wait_for "ธ.กรุงศรีฯ"
mapfile -t rows < <(pane)
for r in $(seq 3 21); do
  left=$(at_column "${rows[$r]}" 39)
  right=$(at_column "${rows[$r]}" 76)
  case "$left$right" in
    "┌┐" | "││" | "└┘") ;;
    *) echo "FAILED: row $((r + 1)) of the bank list shows '$left' and '$right' at its edges:"; pane; exit 1 ;;
  esac
  # The inside's first and last columns are the list's own blanks.
  [ "$(at_column "${rows[$r]}" 40)$(at_column "${rows[$r]}" 75)" = "  " ] || [ "$r" = 3 ] || [ "$r" = 21 ] ||
    { echo "FAILED: row $((r + 1)): the menu shows through the bank list"; pane; exit 1; }
done
tmx send-keys -t demo Escape Up Up Up Up Up
# The employee pages in Thai: the selection proposes the first employee,
# the tab spinner opens the personal page with its Thai labels, a Thai
# address is typed over the first line and not saved.
tmx send-keys -t demo Enter
wait_for "บันทึกรายละเอียดพนักงาน"
wait_for "[001      ]"
tmx send-keys -t demo Enter
wait_for "ส่วนตัว"
tmx send-keys -t demo Enter
wait_for "ที่อยู่(ไทย)"
wait_for "ที่อยู่(อังกฤษ)"
wait_for "บัตรประชาชน"
tmx send-keys -t demo -l "ถนนสุขุมวิท"
wait_for "[ถนนสุขุมวิท"
leave_unsaved
# The page closes. The salary page, with the branch's Thai bank name, and
# its amounts (user 1 is not asked for the password); nothing saved.
wait_gone "ที่อยู่(ไทย)"
tmx send-keys -t demo Right Enter
wait_for "บันทึกยอดเงิน"
wait_for "ธ.กรุงเทพ สีลม"
tmx send-keys -t demo Enter Enter Enter Enter Enter F5
wait_for "ยอดเงินรับจ่ายของพนักงาน"
wait_for "F3 = รหัสผ่าน"
tmx send-keys -t demo Escape
wait_gone "ยอดเงินรับจ่ายของพนักงาน"
leave_unsaved
wait_gone "บันทึกยอดเงิน"
# Esc on the spinner, then Esc on the selection: back in the menu.
tmx send-keys -t demo Escape
wait_for "[002      ]"
tmx send-keys -t demo Escape
wait_for "กลับจากรายการ"
wait_for "1040000  EMPMAST"
grep -q "99/1" "$company/MASTER/P!PerPay.DAT" || { echo "FAILED: the address not saved was written"; exit 1; }
# English from here on (the language passes from program to program).
tmx send-keys -t demo L
wait_for "Employee pay records"
# Every item: Enter starts its program, which hands back to the menu; the
# menu comes back on the item just run. The menu asks BANKDISK's bank first.
items=(1040000 4010700 4010800 2020000 3020000 3050200 3060102 3060202 3060403 3060401 3060402)
for i in "${!items[@]}"; do
  code=${items[$i]}
  [ "$i" -gt 0 ] && tmx send-keys -t demo Down
  tmx send-keys -t demo Enter
  if [ "$code" = 1040000 ]; then
    # The employee selection; its Esc hands back to the menu.
    wait_for "DETAIL EMPLOYEES NAME"
    tmx send-keys -t demo Escape
  fi
  if [ "$code" = 4010700 ] || [ "$code" = 4010800 ]; then
    # The table's editor: a record loaded by its code and left unsaved,
    # then Esc on the empty code hands back to the menu.
    if [ "$code" = 4010700 ]; then
      wait_for "PAY GROUP DETAIL"
      tmx send-keys -t demo -l "01"
      tmx send-keys -t demo Enter
      wait_for "พนักงานรายเดือน"
      wait_for "{+++"
    else
      wait_for "BANK DETAIL"
      tmx send-keys -t demo -l "001"
      tmx send-keys -t demo Enter
      wait_for "สีลม"
    fi
    leave_unsaved
    wait_for "[.."
    tmx send-keys -t demo Escape
  fi
  if [ "$code" = 2020000 ] || [ "$code" = 3020000 ]; then
    # The calculation: the launcher proposes the first employee, Enter
    # hands it to CALCSTEP, whose panel shows the amounts ("[" to adjust,
    # "{" in show mode, where they stand since the adjust run) and the net
    # pay; Esc goes back to the launcher, which proposes the next employee,
    # and Esc there back to the menu.
    mark="["
    [ "$code" = 3020000 ] && mark="{"
    wait_for "STEP OF CALU."
    wait_for "[001      ]"
    tmx send-keys -t demo Enter
    wait_for "ยอดหลังคำนวณ:-"
    wait_for "${mark}  85000.00}"
    wait_for "(  77241.50)"
    tmx send-keys -t demo Escape
    wait_for "[002      ]"
    tmx send-keys -t demo Escape
  fi
  if [ "$code" = 3050200 ]; then
    # Bangkok Bank: at the first employee with an amount its screen asks
    # for the company's data (the code from the company record); Esc there
    # leaves the file unwritten, the run recalculates the rest and nothing
    # is copied.
    wait_for "Bangkok Bank"
    tmx send-keys -t demo Enter
    wait_for "[1234567890]"
    tmx send-keys -t demo Escape
  fi
  case "$code" in
    3060102 | 3060202)
      # TAXFORMS's instructions, then Esc on the withholder's form.
      wait_for "Version 2.0X"
      tmx send-keys -t demo Enter
      wait_for "[0000000000]"
      tmx send-keys -t demo Escape
      ;;
    3060403)
      # The instructions, then N at the drive prompt: no file written.
      wait_for "pnd91.txt"
      tmx send-keys -t demo Enter
      wait_for "(A/X)"
      tmx send-keys -t demo N
      ;;
    3060401 | 3060402)
      # N at the paper prompt: nothing printed.
      wait_for "Y/N)"
      tmx send-keys -t demo N
      ;;
  esac
  # Back in a new menu, started by the program with its context.
  wait_for "Back from menu item $code"
  wait_for "1040000  EMPMAST"
  if [ -e "$company/MASTER/P!InxSQL.INX" ]; then
    echo "FAILED: the selection list is still there after $code"; exit 1
  fi
done
leave demo
[ "$(pane | grep -ciF "sample company is in")" = 1 ] || { echo "FAILED: the company's folder is not named once"; pane; exit 1; }

# Starts the demo again on the company it made and answers "Keep it or make
# it anew?" with the keys given, then a further question or notice as
# given (text to wait for, keys), and leaves the menu.
again() {  # name keys [wait keys]
  start "$1"
  wait_joined "Keep it [Enter] or make it anew [n]?"
  tmx send-keys -t "$1" $2 Enter
  if [ $# -gt 2 ]; then
    wait_joined "$3"
    tmx send-keys -t "$1" $4 Enter
  fi
  wait_for "1040000  EMPMAST"
  leave "$1"
}

# Kept: Enter at the question.
touch "$company/MASTER/work-of-the-clerk"
again keep ""
[ -e "$company/MASTER/work-of-the-clerk" ] || { echo "FAILED: the kept company lost a file"; exit 1; }

# Made anew only after the second question, which names the folder: "no"
# there keeps it, "yes" makes it anew.
again notsure n "This deletes $company and everything in it" no
pane | grep -qF "The company is kept." || { echo "FAILED: 'no' was not answered"; pane; exit 1; }
[ -e "$company/MASTER/work-of-the-clerk" ] || { echo "FAILED: 'no' did not keep the company"; exit 1; }
again anew n "This deletes $company and everything in it" yes
[ ! -e "$company/MASTER/work-of-the-clerk" ] || { echo "FAILED: the company was not made anew"; exit 1; }
[ -f "$company/PROG/PAYROLL.INI" ] || { echo "FAILED: no company after making it anew"; exit 1; }

# A file of the user's beside the company: refused, and said why.
echo "mine" >"$company/notes.txt"
again refused n "Not made anew: $company holds \"notes.txt\", which mkcompany did not make." ""
[ "$(cat "$company/notes.txt")" = mine ] || { echo "FAILED: the user's file was touched"; exit 1; }
# Without mkcompany's marker its files cannot be told from the user's.
rm "$company/notes.txt" "$company/MADE-BY-MKCOMPANY.txt"
again unmarked n "Not made anew: $company holds no MADE-BY-MKCOMPANY.txt (which mkcompany writes)" ""
[ -f "$company/PROG/PAYROLL.INI" ] || { echo "FAILED: the unmarked company was touched"; exit 1; }
# Started by hand, a program has no context: once its screen has gone,
# the terminal still says why it ended; so does the menu outside a
# company's program folder.
tmx new-session -d -x 80 -y 25 -s byhand \
  "cd $company/PROG && env TERM=xterm-256color LC_ALL=C.UTF-8 $build/bin/EMPMAST; echo status=\$?; cd $company && $build/bin/MAINMENU; echo status=\$?; exec sleep 300"
target=byhand
wait_joined "EMPMAST: no user context: start the program from the menu"
wait_joined "MAINMENU: no company here: the user file PASS-PAY.PAW in this folder is missing."
[ "$(pane | grep -c '^status=1$')" = 2 ] || { echo "FAILED: started by hand, not both ended with status 1"; pane; exit 1; }
# A program that meets an error: the handler names it in the user's
# language with both choices; R tries again, Esc gives up, and the menu the
# program hands back to says it ended on that error. In Thai the prompt
# reads "[R]etry" whole: the columns the Thai name's marks leave do not push
# its picked-out R away from its word.
for lang in 1 0; do
  if [ $lang = 1 ]; then
    named=" Some Error Happen !!!   76 (path not found) : [R]etry / Esc = give up"
    choices=": [R]etry / Esc = give up"
    ended="Menu item 1040000 ended on error 76 (path not found)"
  else
    named=" Some Error Happen !!!   76 (ไม่พบโฟลเดอร์)"
    choices=": กด [R]etry / Esc = เลิก"
    ended="รายการ 1040000 จบเพราะข้อผิดพลาด 76 (ไม่พบโฟลเดอร์)"
  fi
  target=failing$lang
  tmx new-session -d -x 80 -y 25 -s $target \
    "cd $company/PROG && env TERM=xterm-256color LC_ALL=C.UTF-8 PATH=$build/bin:/usr/bin:/bin $build/tools/mkqor/mkqor --menu 1040000 --lang $lang --month 07-2547 -- $build/bin/EMPMAST; echo status=\$?; exec sleep 300"
  wait_for "$named"
  wait_for "$choices"
  tmx send-keys -t $target r
  sleep 1
  wait_for "$named"
  wait_for "$choices"
  tmx send-keys -t $target Escape
  wait_for "$ended"
  tmx send-keys -t $target Escape
  wait_for "status=0"
done
echo "demo check passed"
