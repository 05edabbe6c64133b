#!/bin/sh
# Runs a command on an X server of its own, where one window can really cover
# another and the server asks for what was uncovered. Exits 77 (skipped) when
# there is no Xvfb.
set -eu
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
dir=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# The server picks a free display itself and writes its number once it is ready.
# -noreset: without it the server resets when its last client leaves, and a
# program started in that moment cannot connect.
# SINEVANE_X_SCREEN sets a larger screen, e.g. for a window at a scale factor.
Xvfb -displayfd 3 -noreset -screen 0 "${SINEVANE_X_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
# The programs' configuration stays in the scratch folder too.
DISPLAY=":$(cat "$dir/display")" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$dir/config" "$@"
