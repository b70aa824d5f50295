#!/usr/bin/env bash
# Velmora's speed on a private 1280 x 720 Xvfb screen with Mesa's software renderer: loading
# time, the median fade pass and the median level frame at the start view (startup_bench),
# each also as a ratio to this machine's reference frame (reference_quad at the canvas size).
#   bench/speed/run.sh BUILD_DIR
set -u
build=${1:?usage: run.sh path/to/build}
here=$(dirname "$0")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {
  VELMORA_PRIVATE_DISPLAY=1 VELMORA_SCREEN=1280x720x24 bash "$here/../../scripts/with-display.sh" "$@"
}
run "$build/bin/startup_bench" | grep -v -E '^(Init |Loading |textures/|models/)' >"$out" ||
  { cat "$out"; echo "run.sh: startup_bench failed" >&2; exit 1; }
canvas=$(sed -n 's/.*canvas \([0-9]*\) x \([0-9]*\).*/\1 \2/p' "$out")
run "$build/bench/reference_quad" $canvas >>"$out" ||
  { cat "$out"; echo "run.sh: reference_quad failed" >&2; exit 1; }
cat "$out"
# The last number of a line that starts with the given words.
figure() { grep "^$1" "$out" | head -n 1 | grep -o -E '[0-9]+(\.[0-9]+)?' | tail -n 1; }
awk -v ref="$(figure 'reference:')" -v load="$(figure 'start-up')" -v fade="$(figure 'fade pass')" \
    -v frame="$(sed -n 's/^level frame.*: \([0-9.]*\) ms.*/\1/p' "$out")" 'BEGIN {
  if (ref <= 0) { print "run.sh: no reference figure"; exit 1 }
  printf "as ratios to the reference frame: level frame %.2f (target 4), fade pass %.2f (target 6), loading %.0f (target 600)\n",
         frame / ref, fade / ref, load / ref
}'
