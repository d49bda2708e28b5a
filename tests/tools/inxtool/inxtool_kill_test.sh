#!/usr/bin/env bash
# Usage: inxtool_kill_test.sh INXTOOL [KILLS] [CHECKER]
# Starts INXTOOL adding a batch of keys in random order to one index, kills
# it with SIGKILL at a random moment of the batch, then checks the index
# (CHECKER check, INXTOOL by default): it must be sound, hold no record
# number twice, keep every key of the earlier batches and, of this batch,
# exactly the keys added before the kill (the first ones of the batch). KILLS
# rounds (30 by default), then one batch more that must go in whole. A
# damaged index gets one add more (does it hand out a record number that a
# key holds?) and is made anew so that the rounds go on; the last line gives
# the counts, and the status is 1 when any index was damaged. KILL_BATCH
# sets the batch size (600), KILL_SEED the seed of the random moments.
set -uo pipefail
INXTOOL=$1
KILLS=${2:-30}
CHECK=${3:-$INXTOOL}
BATCH=${KILL_BATCH:-600}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
RANDOM=${KILL_SEED:-$$}

"$INXTOOL" create 'J!Record' 9 >/dev/null || exit 1

# The keys of round r, in an order of their own.
batch() {
  awk -v r="$1" -v n=$BATCH 'BEGIN {
    srand(r);
    for (i = 0; i < n; i++) k[i] = sprintf("R%03dK%04d", r, i);
    for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = k[i]; k[i] = k[j]; k[j] = t }
    for (i = 0; i < n; i++) print k[i];
  }'
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# How long a whole batch takes, from a first one (round 0, not killed).
batch 0 > keys0
start=$(now_ms)
"$INXTOOL" add 'J!Record' - < keys0 >/dev/null || { echo "FAIL: the first batch"; exit 1; }
span=$(( $(now_ms) - start + 1 ))
kept=$BATCH  # keys of the earlier rounds

damaged=0
twice=0
for (( r = 1; r <= KILLS; r++ )); do
  batch "$r" > keys
  wait_ms=$(( (RANDOM * 32768 + RANDOM) % span ))
  "$INXTOOL" add 'J!Record' - < keys >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null

  problem=""
  report=$("$CHECK" check 'J!Record' 2>&1) || problem="check: $(grep -m3 problem <<< "$report" | tr '\n' ' ')"
  "$CHECK" dump 'J!Record' > dump 2>/dev/null || problem="${problem:-dump failed}"
  if [[ -z $problem ]]; then
    repeated=$(cut -f2 dump | sort | uniq -d | wc -l)
    if (( repeated > 0 )); then
      problem="$repeated record numbers given twice"
      twice=$((twice + repeated))
    fi
    grep -c '^R' dump > /dev/null
    here=$(grep "^R$(printf "%03d" "$r")K" dump | cut -f1 | sort)
    count=$(grep -c . <<< "$here")
    [[ -z $here ]] && count=0
    first=$(head -n "$count" keys | sort)
    [[ $here == "$first" ]] || problem="${problem:+$problem; }the keys of the batch are not its first $count"
    (( $(wc -l < dump) == kept + count )) || problem="${problem:+$problem; }keys of earlier batches lost"
  fi
  if [[ -n $problem ]]; then
    damaged=$((damaged + 1))
    # What the next add of a clerk would do: a record number some key holds?
    probe=$("$INXTOOL" add 'J!Record' "Z$(printf '%08d' "$r")" 2>/dev/null | cut -f2)
    if [[ -n $probe ]] && cut -f2 dump | grep -qx "$probe"; then
      twice=$((twice + 1))
      problem="$problem; the next add got record number $probe, which a key holds"
    fi
    echo "round $r (killed after ${wait_ms} ms): $problem"
    "$CHECK" create 'J!Record' 9 --force >/dev/null || exit 1
    kept=0
  else
    kept=$((kept + count))
  fi
done

# One batch more, whole.
batch $((KILLS + 1)) > keys
out=$("$INXTOOL" add 'J!Record' - < keys 2>&1)
[[ $out == "added $BATCH keys, 0 already present" ]] || { echo "FAIL: the last batch: $out"; damaged=$((damaged + 1)); }
"$CHECK" check 'J!Record' > /dev/null || { echo "FAIL: the index after the last batch"; damaged=$((damaged + 1)); }
[[ -s 'J!Record.INJ' ]] && { echo "FAIL: a journal is left behind"; damaged=$((damaged + 1)); }

echo "$KILLS kills during batches of $BATCH adds (a batch takes $span ms): $damaged damaged indexes, $twice record numbers given twice"
(( damaged == 0 && twice == 0 ))
