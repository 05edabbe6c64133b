#!/usr/bin/env bash
# Runs the program under Xvfb, switches the grid on, clicks "paint" and writes
# a PNG of the window.
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshot.png}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/src/app/sinevane" >/dev/null 2>&1 &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^3D Sinevane figures$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5

# Positions inside the window: the "grid" check box and the "paint" button.
xdotool mousemove --window "$window" 840 768 click 1
sleep 0.2
xdotool mousemove --window "$window" 850 803 click 1
sleep 1
xdotool mousemove --window "$window" 600 30
sleep 0.2
import -window "$window" "$out"
echo "Wrote $out"
