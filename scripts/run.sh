#!/usr/bin/env bash
# Until the window exists: render a sample figure and say where it is.
set -euo pipefail
build=${1:-build}
out="$build/sample.png"
"$build/tools/sinevane-render" --figure 1 --a 3 --b 5 --c 7 --steps 400 --pen ball --color FF0000 --smooth --grid -o "$out"
echo "Rendered a sample figure: $out"
