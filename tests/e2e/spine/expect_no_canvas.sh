#!/bin/sh
# Velmora started where it cannot have its window and GL canvas must say so in its last line
# and end with code 1, not wait for an ESC that can never arrive.
#   expect_no_canvas.sh VELMORA [NAME=VALUE ...]   the assignments go into Velmora's environment
exe=$1
shift
out=$(env "$@" timeout 60 "$exe" 2>&1)
rc=$?
printf '%s\n' "$out"
last=$(printf '%s\n' "$out" | tail -n 1 | tr -d '\r')
case "$last" in
  "Velmora: cannot open its window and 3D canvas"*) ;;
  *) echo "FAIL: the last line does not say that the window and canvas cannot open"; exit 1 ;;
esac
[ "$rc" -eq 1 ] || { echo "FAIL: exit code $rc, expected 1"; exit 1; }
echo "OK: one line, exit code 1"
