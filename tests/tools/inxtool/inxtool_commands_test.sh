#!/usr/bin/env bash
# Usage: inxtool_commands_test.sh INXTOOL
# What the tool says and refuses: an existing index is emptied only with
# --force, a key longer than the key length is named as it is cut, a file
# is named by its whole path, and a header whose next node number lies past
# the end of the file is a corrupt index for check and add alike.
set -euo pipefail
INXTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$INXTOOL" create 'J!Code' 4 >/dev/null
"$INXTOOL" add 'J!Code' A001 >/dev/null
before=$(md5sum < 'J!Code.INX')
if err=$("$INXTOOL" create 'J!Code' 4 2>&1); then fail "create over an index succeeded"; fi
[[ $err == *"$WORK/J!Code.INX exists"*"--force"* ]] || fail "create over an index: $err"
[[ $(md5sum < 'J!Code.INX') == "$before" ]] || fail "the refused create changed the index"
"$INXTOOL" create 'J!Code' 4 --force >/dev/null || fail "create --force"
[[ $("$INXTOOL" dump 'J!Code' | wc -l) -eq 0 ]] || fail "create --force left keys"

out=$("$INXTOOL" add 'J!Code' B0012345 2>&1) || fail "add of a long key: $out"
[[ $out == *'the key "B0012345" is longer than the key length 4; the index keeps "B001"'* ]] || fail "long key: $out"
out=$(printf 'C001\nกขคงจ\n' | "$INXTOOL" add 'J!Code' - 2>&1) || fail "batch add: $out"
[[ $out == *'line 2: the key "กขคงจ" is longer than the key length 4; the index keeps "กขคง"'* ]] || fail "batch: $out"
[[ $("$INXTOOL" dump 'J!Code' | cut -f1 | tr '\n' ' ') == "B001 C001 กขคง " ]] || fail "dump after cut keys"

mkdir sub
if err=$("$INXTOOL" find "sub/J!None" A 2>&1); then fail "find in a missing index"; fi
[[ $err == *"there is no index $WORK/sub/J!None.INX"* ]] || fail "missing index: $err"
if err=$("$INXTOOL" find "gone/J!None" A 2>&1); then fail "find in a missing folder"; fi
[[ $err == *"$WORK/gone/J!None"* ]] || fail "missing folder: $err"

# A 2.5 KB index (key length 2, records of 370 bytes) whose NextNodeNumber
# says 230000, and a header of key length 1 alone saying 0x20000002.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
"$INXTOOL" create 'J!Far' 2 >/dev/null
for k in A1 B1 C1 D1 E1 F1; do "$INXTOOL" add 'J!Far' "$k" >/dev/null; done
dd if=/dev/zero bs=370 count=3 status=none >> 'J!Far.INX'
le32 230000 | dd of='J!Far.INX' bs=1 seek=8 conv=notrunc status=none
{ le32 0; le32 0; le32 $((0x20000002)); printf '%-28s' 'J!Fuzz'; printf '\x01\x00'; le32 0; le32 0; le32 1; } > 'J!Fuzz.INX'
truncate -s 310 'J!Fuzz.INX'
for index in 'J!Far' 'J!Fuzz'; do
  size=$(stat -c %s "$index.INX")
  if out=$("$INXTOOL" check "$index"); then fail "check passed $index: $out"; fi
  [[ $out == *"problem: header: NextNodeNumber "*" lies past the end of the file"* ]] || fail "check of $index: $out"
  if err=$("$INXTOOL" add "$index" Z 2>&1); then fail "add into $index succeeded"; fi
  [[ $err == *"error 63"*"$WORK/$index.INX"* ]] || fail "add into $index: $err"
  [[ $(stat -c %s "$index.INX") -eq $size ]] || fail "add into $index grew the file"
done
echo ok
