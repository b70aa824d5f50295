#!/usr/bin/env bash
# Velmora's speed on a private 1280 x 720 Xvfb screen with Mesa's software renderer: loading
# time, the median fade pass and the median level frame at the start view (startup_bench),
# each also as a ratio to this machine's reference frame (reference_quad at the canvas size).
# The machine's speed drifts while it runs, so Velmora runs ROUNDS times (3 by default), each
# round followed by the reference, and every figure is the median of its rounds.
#   bench/speed/run.sh BUILD_DIR [ROUNDS]
set -u
build=${1:?usage: run.sh path/to/build [rounds]}
rounds=${2:-3}
here=$(dirname "$0")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {
  VELMORA_PRIVATE_DISPLAY=1 VELMORA_SCREEN=1280x720x24 bash "$here/../../scripts/with-display.sh" "$@"
}
reference() {
  run "$build/bench/reference_quad" $canvas >>"$out" ||
    { cat "$out"; echo "run.sh: reference_quad failed" >&2; exit 1; }
}
for round in $(seq "$rounds"); do
  run "$build/bin/startup_bench" | grep -v -E '^(Init |Loading |textures/|models/)' >>"$out" ||
    { cat "$out"; echo "run.sh: startup_bench failed" >&2; exit 1; }
  canvas=$(sed -n 's/.*canvas \([0-9]*\) x \([0-9]*\).*/\1 \2/p' "$out" | head -n 1)
  reference
done
cat "$out"
# The median of the last numbers of the lines that start with the given words.
median() {
  grep "^$1" "$out" | sed -E 's/.*[^0-9.]([0-9]+(\.[0-9]+)?) ms.*/\1/' | sort -n |
    awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
awk -v ref="$(median 'reference:')" -v load="$(median 'start-up')" -v fade="$(median 'fade pass')" \
    -v frame="$(median 'level frame')" -v rounds="$rounds" 'BEGIN {
  if (ref <= 0) { print "run.sh: no reference figure"; exit 1 }
  printf "medians of %d rounds: reference %.2f ms, loading %.0f ms, fade pass %.2f ms, level frame %.2f ms\n",
         rounds, ref, load, fade, frame
  printf "as ratios to the reference frame: level frame %.2f (target 4), fade pass %.2f (target 6), loading %.0f (target 600)\n",
         frame / ref, fade / ref, load / ref
}'
