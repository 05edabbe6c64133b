#!/usr/bin/env bash
# Starts the program, or says plainly why it cannot.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the program needs a desktop session to open its window."
  echo "Run 'make screenshot' to see it under a virtual display (Xvfb); it writes $build/screenshot.png."
  exit 1
fi
exec "$build/src/app/sinevane"
