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
echo "layering check: all cases as expected"
