#!/usr/bin/env bash
# Installs the build into a scratch folder and checks what the desktop reads
# there: the desktop entry, the AppStream description, the file type (by name
# and by content) and the help page with its gallery. Each check that needs a
# desktop tool runs when the tool is there.
set -euo pipefail
build=$1
mime_type_of=$(realpath "$2")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
share=$prefix/share
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
have() { command -v "$1" >/dev/null 2>&1 || { echo "not checked: $1 is not installed"; return 1; }; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }

desktop=$share/applications/example.sinevane.Sinevane.desktop
metainfo=$share/metainfo/example.sinevane.Sinevane.metainfo.xml
mime=$share/mime/packages/sinevane-settings.xml
help=$share/sinevane/help
for f in "$prefix/bin/sinevane" "$prefix/bin/sinevane-render" "$desktop" "$metainfo" "$mime" \
         "$share/icons/hicolor/scalable/apps/sinevane.svg" "$help/index.html" "$share/doc/sinevane/LICENSE"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done

grep -qx 'Exec=sinevane %f' "$desktop" || fail "the desktop entry does not start 'sinevane %f'"
grep -qx 'MimeType=application/x-sinevane-settings;' "$desktop" || fail "the desktop entry does not list the file type"
if have desktop-file-validate; then desktop-file-validate "$desktop" || fail "desktop-file-validate"; fi
if have appstreamcli; then appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"; fi

grep -q '<glob pattern="\*\.q3d"/>' "$mime" || fail "the file type declares no *.q3d glob"
if have update-mime-database; then
  # The install updates the caches of a prefix it installs into directly.
  [ -f "$share/mime/mime.cache" ] || fail "the install did not update the MIME database"
  grep -q '^application/x-sinevane-settings:\*\.q3d$' "$share/mime/globs" || fail "the MIME database has no *.q3d glob"
  files=$scratch/files && mkdir -p "$files"
  sig='s\0\0\0i\0\0\0n\0\0\0e\0\0\0v\0\0\0'
  printf "$sig" >"$files/named.q3d"
  head -c 44 /dev/zero >>"$files/named.q3d"
  cp "$files/named.q3d" "$files/unnamed"
  printf 's\1\2\3i\0\0\0n\0\0\0e\0\0\0v\377\377\377' >"$files/upper-bits" # only the low bytes are read
  head -c 44 /dev/zero >>"$files/upper-bits"
  head -c 64 /dev/zero >"$files/zeros"
  printf 'S\0\0\0i\0\0\0n\0\0\0e\0\0\0v\0\0\0' >"$files/capital"
  head -c 44 /dev/zero >>"$files/capital"
  got=$(cd "$files" && env XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/home" QT_QPA_PLATFORM=offscreen \
        "$mime_type_of" named.q3d unnamed upper-bits zeros capital)
  expected="named.q3d: ours
unnamed: ours
upper-bits: ours
zeros: other
capital: other"
  got=$(echo "$got" | sed 's/: application\/x-sinevane-settings$/: ours/; /: ours$/!s/: .*$/: other/')
  [ "$got" = "$expected" ] || fail "file types by name and content (ours: application/x-sinevane-settings):
$got
expected:
$expected"
fi

# Every page the help links to, every picture it shows and every settings
# file it offers is installed beside it.
links=$(grep -o '\(href\|src\)="[^"#:]*"' "$help/index.html" | sed 's/^[a-z]*="\(.*\)"$/\1/' | sort -u)
[ -n "$links" ] || fail "the help page links to nothing"
for link in $links; do [ -f "$help/$link" ] || fail "the help page's $link is not installed"; done
grep -q '<!-- window keys -->' "$help/index.html" && fail "the help page's key list was not filled in"
grep -q '<kbd>Ctrl+O</kbd>' "$help/index.html" || fail "the help page lists no keys"
pictures=$(grep -c 'src="gallery/[^"]*\.png"' "$help/index.html" || true)
[ "$pictures" -ge 3 ] || fail "the help page's gallery has $pictures pictures"
for png in "$help"/gallery/*.png; do
  head -c 8 "$png" | cmp -s - <(printf '\211PNG\r\n\032\n') || fail "${png##*/} is not a PNG"
  [ -f "${png%.png}.q3d" ] || fail "${png##*/} has no settings file beside it"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed tree checked"
