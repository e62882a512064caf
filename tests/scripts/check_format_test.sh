#!/usr/bin/env bash
# The format check passes on the tree and fails, naming the file and the fixing command, on a
# planted badly formatted source (planted in a scratch copy outside git, never in the tree); a
# table between clang-format off and on passes as laid out.
set -u
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
for d in platform engine world combat scenes game patcher tools tests bench scripts; do cp -r "$src/$d" "$scratch/"; done
cp "$src/.clang-format" "$scratch/"

status=0
out=$("$scratch/scripts/check-format" "$scratch" 2>&1) || { echo "tree fails: $out"; status=1; }

printf 'int  Planted( ) {return 1;}\n' > "$scratch/world/planted.cpp"
out=$("$scratch/scripts/check-format" "$scratch" 2>&1)
rc=$?
if [ $rc -ne 1 ]; then
  echo "FAIL: planted file: exit $rc, want 1: $out"; status=1
elif ! grep -qF 'world/planted.cpp: not formatted; fix with: clang-format -i world/planted.cpp' <<<"$out"; then
  echo "FAIL: report lacks the file and its fix:"; echo "$out"; status=1
elif [ "$(grep -c 'not formatted' <<<"$out")" -ne 1 ]; then
  echo "FAIL: report names other files:"; echo "$out"; status=1
else
  echo "ok: $(grep -F 'not formatted' <<<"$out")"
fi
rm -f "$scratch/world/planted.cpp"

printf '// clang-format off\nconstexpr int kPlanted[] = {\n    1,  2,\n    30, 4,\n};\n// clang-format on\n' \
  > "$scratch/world/planted.cpp"
out=$("$scratch/scripts/check-format" "$scratch" 2>&1) || { echo "FAIL: fenced table: $out"; status=1; }
rm -f "$scratch/world/planted.cpp"

rm -rf "$scratch"
exit $status
