#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it.
# Bottom up: text, platform, lib, records, pay, paycalu, frame, screens,
# then the programs and the stand-ins, which never include each other.
# Usage: check_layers.sh [SRC_DIR]   (default: the src/ beside this script's tree)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}

# The folders each folder may include (its own among them).
allowed() {
  local base="text platform lib records pay"
  case "$1" in
    text) echo "text" ;;
    platform) echo "text platform" ;;
    lib) echo "text platform lib" ;;
    records) echo "text platform lib records" ;;
    pay) echo "$base" ;;
    paycalu) echo "$base paycalu" ;;
    frame) echo "$base frame" ;;
    screens) echo "$base frame screens" ;;
    empmast | calc | bankdisk | taxforms | standins) echo "$base paycalu frame screens $1" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  if [[ $rel != */* ]]; then continue; fi
  ok=" $(allowed "$folder") "
  if [[ $ok == "  " ]]; then
    echo "$rel: folder '$folder' has no place in the layers" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    inc=${line#*\"}
    inc=${inc%%\"*}
    target=${inc%%/*}
    # An include without a folder is one beside the file.
    [[ $inc == */* ]] || continue
    if [[ $ok != *" $target "* ]]; then
      echo "$rel: includes \"$inc\" ($target is not below $folder)" >&2
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' \) -print0)
exit $status
