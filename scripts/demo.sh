#!/usr/bin/env bash
# Builds the suite and runs its main job on the built-in sample company.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "The payroll programs do not run yet: the foundation (files, locks, paths,"
echo "hand-over, dates, rounding) is built, the screens and programs come next."
echo "Run ./scripts/test.sh to build and test what exists."
exit 1
