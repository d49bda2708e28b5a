#!/usr/bin/env bash
# Usage: inxtool_check_test.sh INXTOOL
set -euo pipefail
INXTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$INXTOOL" create 'J!Record' 9 >/dev/null

# 10,000 distinct codes from a fixed seed; one in five starts with a Thai letter.
awk 'BEGIN {
  srand(20240);
  chars = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
  split("ก ข ค ง จ ฉ ช ซ", thai, " ");
  while (n < 10000) {
    k = "";
    for (i = 0; i < 8; i++) k = k substr(chars, int(rand() * 34) + 1, 1);
    k = (rand() < 0.2 ? thai[int(rand() * 8) + 1] : substr(chars, int(rand() * 34) + 1, 1)) k;
    if (!(k in seen)) { seen[k] = 1; print k; n++ }
  }
}' > keys.txt

out=$("$INXTOOL" add 'J!Record' - < keys.txt)
[[ $out == "added 10000 keys, 0 already present" ]] || fail "add: $out"
out=$("$INXTOOL" check 'J!Record') || fail "check of the built index: $out"
[[ $out == *"10000 keys"*"sound"* ]] || fail "check: $out"
[[ $("$INXTOOL" dump 'J!Record' | wc -l) -eq 10000 ]] || fail "dump does not list 10000 keys"
key=$(sed -n 777p keys.txt)
"$INXTOOL" find 'J!Record' "$key" >/dev/null || fail "find $key"

# Point the last top node's NextLink back at the root (records of 790 bytes,
# NextLink at 782 in a node, RootNode at 0 in the header).
le32() { od -An -t d4 -j "$1" -N 4 'J!Record.INX' | tr -d ' '; }
root=$(le32 0)
last=$root
for _ in $(seq 1000); do
  next=$(le32 $(( (last - 1) * 790 + 782 )))
  [[ $next -eq 0 ]] && break
  last=$next
done
printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((root & 255)) $(((root >> 8) & 255)) $(((root >> 16) & 255)) $(((root >> 24) & 255)))" |
  dd of='J!Record.INX' bs=1 seek=$(( (last - 1) * 790 + 782 )) conv=notrunc status=none

if out=$("$INXTOOL" check 'J!Record'); then fail "check passed on a cycle: $out"; fi
[[ $out == *"problem: "*"top chain runs in a cycle"* ]] || fail "check does not name the cycle: $out"
# A lookup past every key walks the whole chain: a file error, not a hang.
if err=$("$INXTOOL" find 'J!Record' 'ฮฮฮฮฮฮฮฮฮ' 2>&1); then fail "find on a cycle succeeded"; fi
[[ $err == *"error 63"* ]] || fail "find on a cycle: $err"
echo "ok"
