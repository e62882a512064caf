#!/usr/bin/env bash
# The layer check passes on the tree and fails, naming file and line, on each planted breach
# (planted in a scratch copy, never in the tree).
set -u
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
for d in platform engine world combat scenes game patcher tools tests scripts; do cp -r "$src/$d" "$scratch/"; done

status=0
out=$("$scratch/scripts/check-layers" "$scratch" 2>&1) || { echo "tree fails: $out"; status=1; }

# file, text, what the report must name
expect() {
  local file=$1 text=$2 want=$3
  local headers=0
  case "$file" in *.h) headers=1 ;; esac
  printf '%b' "$text" > "$scratch/$file"
  out=$(CHECK_LAYERS_HEADERS=$headers "$scratch/scripts/check-layers" "$scratch" 2>&1)
  local rc=$?
  rm -f "$scratch/$file"
  if [ $rc -eq 0 ]; then
    echo "FAIL: $file passed the check"; status=1
  elif ! grep -qF "$want" <<<"$out"; then
    echo "FAIL: $file: report lacks '$want':"; echo "$out"; status=1
  else
    echo "ok: $file -> $(grep -F "$want" <<<"$out" | head -1)"
  fi
}

expect engine/planted.cpp '// up\n#include "world/rooms.h"\n' 'engine/planted.cpp:2'
expect platform/planted.cpp '#include "engine/entry.h"\n' 'platform/planted.cpp:1'
expect patcher/planted.cpp '#include "engine/options.h"\n' 'patcher/planted.cpp:1'
expect world/planted.cpp '#include <SDL2/SDL.h>\n' 'world/planted.cpp:1'
expect engine/planted2.cpp '#include <zlib.h>\n' 'engine/planted2.cpp:1'
expect patcher/planted.cpp '#include <gtk/gtk.h>\n' 'patcher/planted.cpp:1'
expect combat/planted.cpp 'extern int gPlanted;\n' 'combat/planted.cpp:1'
expect engine/planted.h '#pragma once\nstd::vector<int> Planted();\n' 'engine/planted.h:1'
expect scenes/planted.cpp '#include "platform/testing.h"\n' 'scenes/planted.cpp:1'
expect game/planted.cpp '\n#include "platform/detail/raster.h"\n' 'game/planted.cpp:2'

rm -rf "$scratch"
exit $status
