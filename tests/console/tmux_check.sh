#!/usr/bin/env bash
# Runs console_demo on a real terminal inside tmux: the framed window with
# its Thai title is shown, a typed Thai word arrives as TIS-620, F10 arrives
# as scan 68, and the terminal is as it was once the program has ended, by
# its own end or by Ctrl-C. A terminal too small gets a message until it is
# made larger.
set -euo pipefail
demo=$1
sock="payroll-console-$$"
work=$(mktemp -d)
. "$(dirname "$0")/../support/tmux.sh"

# run.sh NAME: runs the demo once, keeping the terminal modes before and
# after and the exit status.
cat >"$work/run.sh" <<RUN
trap : INT  # the shell outlives a Ctrl-C of the demo (the demo's own SIGINT stays default)
stty -g >"$work/\$1.before"
echo BEFORE-THE-DEMO
"$demo"
echo "status=\$?" >"$work/\$1.status"
stty -g >"$work/\$1.after"
echo AFTER-THE-DEMO
exec sleep 300
RUN

start() {  # name width height
  tmx new-session -d -x "$2" -y "$3" -s "$1" "env TERM=xterm-256color LC_ALL=C.UTF-8 bash $work/run.sh $1"
  target=$1
}
# The terminal restored after the run: modes, status, the shell's screen.
restored() {  # name status [modes-only]
  wait_for "AFTER-THE-DEMO"
  [ "$(cat "$work/$1.status")" = "status=$2" ] || { echo "FAILED: $1: $(cat "$work/$1.status"), not $2"; exit 1; }
  cmp -s "$work/$1.before" "$work/$1.after" || { echo "FAILED: $1: the terminal modes were not restored"; exit 1; }
  [ "${3:-}" = modes-only ] && return 0
  if pane | grep -qF "Type a word"; then echo "FAILED: $1: the program's screen is still shown"; pane; exit 1; fi
  pane | grep -qF "BEFORE-THE-DEMO" || { echo "FAILED: $1: the screen before the program did not come back"; pane; exit 1; }
}

start demo 80 25
wait_for "Type a word, then Enter:"
wait_for "ทดสอบหน้าจอ"
line=$(pane | grep -F "ทดสอบหน้าจอ")
case "$line" in
  *┌*┐*) ;;
  *) echo "FAILED: the title is not on the window's frame: $line"; exit 1 ;;
esac
pane | grep -qF "└" || { echo "FAILED: no bottom frame"; pane; exit 1; }

tmx send-keys -t "$target" -l "สวัสดี"
wait_for "สวัสดี"
tmx send-keys -t "$target" Enter
wait_for "TIS-620: CA C7 D1 CA B4 D5"

tmx send-keys -t "$target" F10
wait_for "scan 68"
tmx send-keys -t "$target" Enter
restored demo 0

# Ctrl-C ends the program through SIGINT; the terminal comes back all the same.
start interrupted 80 25
wait_for "Type a word, then Enter:"
tmx send-keys -t "$target" C-c
restored interrupted 130

# Too small a terminal: a message wrapped to its width, then the screen once
# it is large enough.
start small 30 12
wait_for "The terminal is 30 x 12; the"
wait_for "or q to leave."
if pane | grep -q '.\{31\}'; then echo "FAILED: the message passes the 30 columns"; pane; exit 1; fi
tmx resize-window -t "$target" -x 80 -y 25
wait_for "Type a word, then Enter:"
tmx send-keys -t "$target" Enter F10 Enter
# (tmux keeps the lines of an alternate screen that was resized, so only the
# modes and the status are checked here.)
restored small 0 modes-only

# Esc or q on the message leaves the program with status 1, and standard
# error says why.
for key in Escape q; do
  start "small$key" 60 20
  wait_for "the program needs 80 x 25"
  tmx send-keys -t "$target" "$key"
  restored "small$key" 1 modes-only
  wait_for "The terminal is 60 x 20; the program needs 80 x 25."
done
echo "console on a terminal: OK"
