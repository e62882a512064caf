#!/usr/bin/env bash
# render_bench's 800x600 scene (100 strips) drawn by our rasterizer (one core and the pool)
# and by llvmpipe (one thread with RGB565 textures and with its own RGBA8 ones, and all
# threads) in one run, rounds interleaved, medians.
# Needs osmesa_compare (built where libosmesa6-dev is installed); skips without it.
# Usage: bench/compare_llvmpipe.sh [BIN_DIR]; ROUNDS, FRAMES and THREADS override the defaults.
set -eu
bin=${1:-build/bin}
rounds=${ROUNDS:-5}
frames=${FRAMES:-40}
threads=${THREADS:-$(nproc)}
pool=$((threads - 1 < 8 ? threads - 1 : 8))
if [ ! -x "$bin/osmesa_compare" ]; then
  echo "compare_llvmpipe: skipped, no $bin/osmesa_compare (install libosmesa6-dev and rebuild)"
  exit 0
fi
scene=$(mktemp)
trap 'rm -f "$scene"' EXIT
"$bin/render_bench" --only 800 --strips 100 --frames 1 --scene "$scene" >/dev/null

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
glms() {
  "$bin/osmesa_compare" "$scene" --frames "$frames" --filter "$1" --threads "$2" --texels "$3" |
    grep -o '[0-9.]* ms per frame' | cut -d' ' -f1
}
ratio() { awk "BEGIN {printf \"%.2f\", $1 / $2}"; }

echo "load: $(uptime)"
printf '%-8s | %10s %10s | %12s %12s %12s | %s\n' filter "ours 1" "ours pool" "llvmpipe 1" "1, RGBA8" "llvmpipe $threads" \
  "ms per frame, medians of $rounds rounds of $frames frames; pool = up to $pool workers (those with a spare core) + the caller"
for filter in nearest linear; do
  o1=() op=() g1=() g8=() gn=()
  for _ in $(seq "$rounds"); do
    line=$("$bin/render_bench" --only 800 --strips 100 --frames "$frames" --filter "$filter" | tail -1)
    o1+=("$(echo "$line" | awk -F'|' '{split($2, a, " "); print a[1]}')")
    op+=("$(echo "$line" | awk -F'|' '{split($3, a, " "); print a[1]}')")
    g1+=("$(glms "$filter" 0 rgb565)")
    g8+=("$(glms "$filter" 0 rgba8)")
    gn+=("$(glms "$filter" "$threads" rgb565)")
  done
  m1=$(printf '%s\n' "${o1[@]}" | median); mp=$(printf '%s\n' "${op[@]}" | median)
  l1=$(printf '%s\n' "${g1[@]}" | median); l8=$(printf '%s\n' "${g8[@]}" | median); ln=$(printf '%s\n' "${gn[@]}" | median)
  printf '%-8s | %10s %10s | %12s %12s %12s | one thread: llvmpipe / ours = %s (RGBA8: %s); all threads: %s\n' \
    "$filter" "$m1" "$mp" "$l1" "$l8" "$ln" "$(ratio "$l1" "$m1")" "$(ratio "$l8" "$m1")" "$(ratio "$ln" "$mp")"
done
