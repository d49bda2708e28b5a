# Sourced by the terminal checks: a private tmux server and a pane to read.
# The caller sets sock (the server's name), work (a scratch folder, removed
# at the end) and target (the session whose pane is read).
command -v tmux >/dev/null || { echo "tmux is not installed (apt-get install tmux)"; exit 1; }
export LC_ALL=C.UTF-8 LANG=C.UTF-8
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
pane() { tmx capture-pane -p -t "$target"; }
# Waits until the pane shows the text (up to 30 s).
wait_for() {
  local i
  for i in $(seq 300); do
    if pane | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the pane never showed: $1"
  echo "----- pane -----"
  pane
  exit 1
}
# Waits until the pane no longer shows the text (up to 30 s).
wait_gone() {
  local i
  for i in $(seq 300); do
    if ! pane | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the pane still shows: $1"
  echo "----- pane -----"
  pane
  exit 1
}
