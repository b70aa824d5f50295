#!/usr/bin/env bash
# Runs the start-up benchmark on a private 1280 x 720 Xvfb screen with Mesa's software renderer.
set -u
bench=${1:?usage: run.sh path/to/startup_bench}
here=$(dirname "$0")
VELMORA_PRIVATE_DISPLAY=1 VELMORA_SCREEN=1280x720x24 \
  bash "$here/../../scripts/with-display.sh" "$bench" | grep -v -E '^(Init |Loading |textures/|models/)'
exit "${PIPESTATUS[0]}"
