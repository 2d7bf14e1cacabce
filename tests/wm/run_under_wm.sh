#!/usr/bin/env bash
# Runs a test program on a virtual X screen (Xvfb, 1280x800) managed by a real window manager (openbox):
# frames, title bars and placement as a user meets them, which the offscreen platform does not have.
set -euo pipefail
fdfile=$(mktemp)
cleanup() { kill "${wm:-}" "${xvfb:-}" 2>/dev/null || true; rm -f "$fdfile"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fdfile")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is ready when it has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
sleep 0.3 # it announces itself a moment before it frames new windows
QT_QPA_PLATFORM=xcb "$@"
