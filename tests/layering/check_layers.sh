#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it.
# Bottom up: text, platform, lib, records, pay, paycalu, frame, screens,
# then the programs and the stand-ins, which never include each other.
# The pay rules and the batch module hold no screen code: they may not
# include the screen, keyboard, printer or window headers of the layers
# below them either (explanations go through the sink, src/pay/).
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

# The headers below pay that show, ask or print.
screen_headers=" platform/console.hpp platform/screen.hpp platform/terminal.hpp platform/headless.hpp \
platform/glyphs.hpp platform/keys.hpp platform/speaker.hpp platform/printer.hpp lib/windows.hpp \
lib/widgets.hpp lib/field_editor.hpp lib/browse_list.hpp lib/help.hpp lib/module_screen.hpp \
lib/thai_keyboard.hpp "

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
    elif [[ ($folder == pay || $folder == paycalu) && $screen_headers == *" $inc "* ]]; then
      echo "$rel: includes \"$inc\" (a screen or printer header in $folder)" >&2
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' \) -print0)
exit $status
