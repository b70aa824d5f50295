#!/usr/bin/env bash
# Runs the start-up benchmark on a private 1280 x 720 Xvfb screen with Mesa's software renderer.
set -u
bench=${1:?usage: run.sh path/to/startup_bench}
export LIBGL_ALWAYS_SOFTWARE=1
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  "$bench" | grep -v -E '^(Init |Loading |textures/|models/)'
  rc=${PIPESTATUS[0]}
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
  exit "$rc"
done
echo "run.sh: could not start Xvfb" >&2
exit 1
