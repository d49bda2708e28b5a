#!/usr/bin/env bash
# The layering check refuses an include from a folder above, names the file
# and the include, and accepts includes downwards and beside the file.
set -euo pipefail
check=$(dirname "$0")/check_layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{text,lib,records,pay,calc,bankdisk}
echo '#include "text/basic.hpp"' > "$tree/lib/ok.cpp"
echo '#include "near.hpp"' >> "$tree/lib/ok.cpp"
echo '#include "lib/ok.hpp"' > "$tree/pay/rule.cpp"
"$check" "$tree" || { echo "a sound tree was refused"; exit 1; }

expect_refused() {  # file, include, expected words in the message
  local file=$1 inc=$2
  echo "#include \"$inc\"" > "$tree/$file"
  if out=$("$check" "$tree" 2>&1); then
    echo "not refused: $file including $inc"; exit 1
  fi
  [[ $out == *"$file"*"$inc"* ]] || { echo "message does not name $file and $inc: $out"; exit 1; }
  rm "$tree/$file"
}
expect_refused lib/bad.cpp records/person_record.hpp
expect_refused text/bad.hpp platform/files.hpp
expect_refused pay/bad.cpp calc/calc_programs.hpp
expect_refused pay/bad2.cpp frame/program_frame.hpp
expect_refused bankdisk/bad.cpp calc/calc_programs.hpp
# The rules hold no screen code: no screen, window or printer header.
expect_refused pay/screen.cpp platform/console.hpp
expect_refused pay/window.hpp lib/windows.hpp
expect_refused pay/ask.cpp lib/field_editor.hpp
expect_refused pay/print.cpp platform/printer.hpp
echo '#include "platform/files.hpp"' > "$tree/pay/files.cpp"
echo '#include "lib/satang.hpp"' >> "$tree/pay/files.cpp"
echo '#include "lib/windows.hpp"' > "$tree/calc/screen.cpp"
"$check" "$tree" || { echo "files and rounding in pay, or windows in a program, were refused"; exit 1; }
echo "layering check: all cases as expected"
