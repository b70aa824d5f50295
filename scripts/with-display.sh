#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb started for it and stopped
# afterwards. OpenGL comes from Mesa's software renderer.
#   VELMORA_PRIVATE_DISPLAY=1  always a private server (for runs that move the pointer, start a
#                              window manager or need a screen size of their own)
#   VELMORA_SCREEN=WxHxD       the private server's screen (default 1920x1080x24)
set -u
export LIBGL_ALWAYS_SOFTWARE=1
if [ -z "${VELMORA_PRIVATE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
# Xvfb picks a free display number itself (-displayfd), so runs started together never share
# or stop each other's server; -noreset keeps it up between clients.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${VELMORA_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
number=$(timeout 10 head -n 1 "$fifo")
rm -f "$fifo"
if [ -z "$number" ]; then
  kill "$xvfb_pid" 2>/dev/null
  echo "with-display: could not start Xvfb" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
rc=$?
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
exit $rc
