#!/usr/bin/env bash
# Runs calcpage for every employee of the sample company and every rule:
# each run ends with its result, shows its pages as windows, prints them
# with --print, and leaves the company byte for byte as it was.
set -euo pipefail
calcpage=$1
mkcompany=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mkcompany" "$work/co" >/dev/null 2>&1
before=$(cd "$work/co" && find . -type f -print0 | sort -z | xargs -0 sha1sum)

rules=(
  "prepare" "wage" "wage current" "wage old"
  "overtime 1" "overtime 1.5" "overtime 2" "overtime 3" "overtime 1 old"
  "items income regular" "items income irregular" "items deduction regular" "items deduction irregular"
  "item income regular 1" "item deduction irregular 2"
  "loan" "base 1" "base 2" "base 3" "base 42" "base 43" "base 44" "base 1 old"
  "brackets 250000" "contribution 1200" "totals 1 1 2 3" "totals 2 1 2 3"
  "fund" "socsec" "income 1" "income 2" "annualtax 1" "annualtax 2" "tax"
)
fail=0
runs=0
for n in $(seq -w 1 25); do
  code="0$n"
  for rule in "${rules[@]}"; do
    # shellcheck disable=SC2086
    if ! out=$("$calcpage" "$work/co" "$code" $rule --print 2>&1); then
      echo "FAILED: calcpage $code $rule"; echo "$out"; fail=1; continue
    fi
    runs=$((runs + 1))
    grep -q '^result: ' <<<"$out" || { echo "FAILED: no result: $code $rule"; echo "$out"; fail=1; }
    if grep -q '^--- page ' <<<"$out"; then
      grep -q '^--- window ' <<<"$out" || { echo "FAILED: a page without its window: $code $rule"; fail=1; }
      case $rule in
        brackets*) ;;  # the brackets explain under the view only, and do not print
        "annualtax 1") ;;  # pass 1 keeps its lines for pass 2's printout
        *) grep -q '^--- printer ' <<<"$out" || { echo "FAILED: nothing printed: $code $rule"; fail=1; } ;;
      esac
    fi
    if grep -q 'outside the page dropped' <<<"$out"; then echo "FAILED: lines dropped: $code $rule"; fail=1; fi
    if [ "$rule" = tax ]; then
      grep -q '^--- printer ' <<<"$out" || { echo "FAILED: the tax not printed: $code"; fail=1; }
      grep -q '^--- the tax explanation' <<<"$out" || grep -q '^--- the tax id is invalid' <<<"$out" ||
        { echo "FAILED: no tax explanation: $code"; echo "$out"; fail=1; }
    fi
  done
done
# A rule of the wrong form is a usage error; an unknown code fails.
if "$calcpage" "$work/co" 001 overtime 4 >/dev/null 2>&1; then echo "FAILED: overtime 4 accepted"; fail=1; fi
if "$calcpage" "$work/co" 999 wage >/dev/null 2>&1; then echo "FAILED: an unknown code accepted"; fail=1; fi
after=$(cd "$work/co" && find . -type f -print0 | sort -z | xargs -0 sha1sum)
[ "$before" = "$after" ] || { echo "FAILED: the company was written"; fail=1; }
[ $fail = 0 ] && echo "calcpage: $runs runs over the sample company"
exit $fail
