# Sourced by the benchmarks of the runs over a large staff (the bank
# transfer run, the tax export): the options, a scratch folder, the timing
# and the figures they print.
#
#   . bench/run_bench_common.sh "$@"   sets check (1 for --check), build, sizes,
#                                      bin, mkcompany, mkqor, work
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=$(cd "${1:?usage: $0 [--check] BUILD_DIR [SIZE ...]}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
bin=$build/bin
mkcompany=$build/tools/mkcompany/mkcompany
mkqor=$build/tools/mkqor/mkqor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A working date in the pay month: every run computes the same amounts.
export PAYROLL_TODAY=2004-05-31
fail() { echo "FAILED: $*" >&2; exit 1; }
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }

# The employees of N, copies of the sample's 25, whom a run of May pays or
# takes: all but the copies of 009, who left in March.
all_but_leavers() { local n=$1; echo $((n - (n >= 9 ? (n - 9) / 25 + 1 : 0))); }

# The files of the company a run reads and writes, below it (the extra
# names after the company folder too), as they stand before the run.
run_files() {
  local co=$1
  shift
  (cd "$co" && ls MASTER/J!Person.DAT MASTER/P!Pay.DAT MASTER/P!Roll.DAT MASTER/P!Roll2.DAT \
    MASTER/P!PerPay.DAT MASTER/J!Status.* "$@" Y2547M05/P!* | grep -v 'P!Month')
}
# Each of them copied once into the floor folder.
copy_floor() {
  local co=$1 floor=$2
  shift 2
  mkdir -p "$floor"
  local f
  for f in "$@"; do cp "$co/$f" "$floor/$(echo "$f" | tr / _)"; done
}

# One size's line of figures (run and floor in seconds, then any tail),
# and its cost kept for the summary.
report() {
  local n=$1 run=$2 floor=$3 tail=${4:-}
  awk -v n="$n" -v run="$run" -v floor="$floor" -v tail="$tail" 'BEGIN {
      printf "%7d employees: run %8.2f s (%7.1f us each), floor %6.2f s, run/floor %6.1f%s\n",
        n, run, run / n * 1e6, floor, run / floor, tail
    }'
  echo "$n $run" >>"$work/costs"
}
# The per-employee cost of the last size against the first.
summary() {
  [ $check = 0 ] && [ ${#sizes[@]} -ge 2 ] || return 0
  awk 'NR == 1 { n1 = $1; c1 = $2 / $1 } END { printf "per-employee cost at %d against %d: %.2f times (goal: at most 1.2)\n", $1, n1, ($2 / $1) / c1 }' \
    "$work/costs"
}
