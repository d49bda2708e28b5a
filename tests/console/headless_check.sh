#!/usr/bin/env bash
# Runs console_demo headless: keys from PAYROLL_KEYS, frames to
# PAYROLL_SCREEN; when the keys run out the program ends with status 3.
set -euo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/keys" <<'KEYS'
# a Thai word, then F10; the Enter that would end the demo is missing
"สวัสดี" {Enter}
{F10}
KEYS
set +e
PAYROLL_KEYS="$work/keys" PAYROLL_SCREEN="$work/frames" "$demo" </dev/null >"$work/out" 2>&1
status=$?
set -e
fail() { echo "FAILED: $1"; cat "$work/out"; exit 1; }
[ "$status" = 3 ] || fail "exit status $status, not 3"
frames=$(grep -c '^--- frame ' "$work/frames")
[ "$frames" = 10 ] || fail "$frames frames"  # 8 key waits, the keys running out, the end
grep -qF -- "--- frame 9: keys ran out" "$work/frames" || fail "no frame for the keys running out"
grep -qF -- "--- frame 10: end" "$work/frames" || fail "no end frame"
grep -qF "TIS-620: CA C7 D1 CA B4 D5" "$work/frames" || fail "the word did not arrive as TIS-620"
grep -qF "scan 68" "$work/frames" || fail "F10 did not arrive as scan 68"
# Every frame: a heading, 25 lines of 80 columns (a Thai mark is drawn on
# a blank of its own, so it adds no column), 25 lines of 160 hex digits.
export LC_ALL=C.UTF-8
n=0
while IFS= read -r line; do
  case "$line" in "--- frame "*) n=0; continue ;; esac
  n=$((n + 1))
  if [ "$n" -le 25 ]; then
    bare=${line//[ัิีึืฺุู็่้๊๋์ํ]/}
    [ "${#bare}" = 80 ] || fail "screen line $n has ${#bare} columns: $line"
  else
    [[ "$line" =~ ^[0-9A-F]{160}$ ]] || fail "attribute line $n is malformed: $line"
  fi
done <"$work/frames"
echo "headless console: OK"
