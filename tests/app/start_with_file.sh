#!/usr/bin/env bash
# Starts the program the way the desktop opens a settings file, under a virtual
# display, and looks at the screen: the window shows the figure the
# command-line renderer draws from the same file; a file that cannot be read,
# or is not a settings file, brings an error box titled "Sinevane" over the
# window, which stays open.
set -euo pipefail
program=$1
render=$2
settings=$3

# Runs on a display of its own: see run_on_private_x.sh.
for tool in xdotool xprop import compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY

# The first window whose caption, as the desktop shows it, is exactly $1;
# waits up to $2 seconds.
window_named() {
  for _ in $(seq $(($2 * 10))); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

"$render" --settings "$settings" -o "$scratch/expected.png"

# A settings file: the drawing area (at 8, 72 in the window) shows its figure.
# Its name is not UTF-8: a name is bytes, and the program keeps them.
named="$scratch/inv"$'\xff'".q3d"
cp "$settings" "$named"
"$program" "$named" >"$scratch/good.log" 2>&1 &
pids+=($!)
window=$(window_named '3D Sinevane figures' 20) || { echo "FAIL: the window did not appear"; cat "$scratch/good.log"; exit 1; }
differ=unknown
for _ in $(seq 50); do
  import -window "$window" -crop 800x800+8+72 +repage "$scratch/shown.png" 2>/dev/null || true
  differ=$(compare -metric AE "$scratch/shown.png" "$scratch/expected.png" null: 2>&1 || true)
  [ "$differ" = "0" ] && break
  sleep 0.2
done
[ "$differ" = "0" ] || { echo "FAIL: the drawing area differs from the figure in $differ pixels"; exit 1; }
kill "${pids[-1]}"

# A file that cannot be read: an error box over the window, which stays.
head -c 63 "$settings" >"$scratch/short.q3d"
"$program" "$scratch/short.q3d" >"$scratch/bad.log" 2>&1 &
pids+=($!)
window_named 'Sinevane' 20 >/dev/null || { echo "FAIL: no error box titled Sinevane"; cat "$scratch/bad.log"; exit 1; }
window_named '3D Sinevane figures' 5 >/dev/null || { echo "FAIL: the window is gone"; exit 1; }
kill -0 "${pids[-1]}" || { echo "FAIL: the program ended"; exit 1; }
kill "${pids[-1]}"

# A file that is not a settings file: named in an error box, as with a drop.
head -c 64 /dev/zero >"$scratch/foreign.q3d"
"$program" "$scratch/foreign.q3d" >"$scratch/foreign.log" 2>&1 &
pids+=($!)
window_named 'Sinevane' 20 >/dev/null || { echo "FAIL: no error box for a file that is not a settings file"; exit 1; }
window_named '3D Sinevane figures' 5 >/dev/null || { echo "FAIL: the window is gone"; exit 1; }
echo "started with a settings file, an unreadable one and one that is not a settings file"
