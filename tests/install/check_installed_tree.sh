#!/usr/bin/env bash
# Installs the build into a scratch folder, stripped as `make install` does,
# and checks what the desktop and the shell read there: the desktop entry, the
# AppStream description, the file type (by name and by content), the icons,
# the manual pages, the completion and the help page with its gallery. Each
# check that needs a desktop tool runs when the tool is there.
set -euo pipefail
build=$1
mime_type_of=$(realpath "$2")
debug_info=$3   # yes when the build compiles with debug information
web_page=${4:-} # the page for the browser, when the build has one

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
share=$prefix/share
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
have() { command -v "$1" >/dev/null 2>&1 || { echo "not checked: $1 is not installed"; return 1; }; }

cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }

app_id=example.sinevane.Sinevane
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
mime=$share/mime/packages/sinevane-settings.xml
help=$share/sinevane/help
icons=$share/icons/hicolor
for f in "$prefix/bin/sinevane" "$prefix/bin/sinevane-render" "$desktop" "$metainfo" "$mime" \
         "$icons/scalable/apps/$app_id.svg" "$help/index.html" "$share/doc/sinevane/LICENSE" \
         "$share/doc/sinevane/README.md" "$share/man/man1/sinevane.1.gz" "$share/man/man1/sinevane-render.1.gz" \
         "$share/bash-completion/completions/sinevane-render" "$share/zsh/site-functions/_sinevane-render" \
         "$share/fish/vendor_completions.d/sinevane-render.fish"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done

# Installed stripped; the build tree keeps the debug information where the
# build has any.
for program in sinevane sinevane-render; do
  readelf -S "$prefix/bin/$program" | grep -q '\.debug_info' && fail "$program is installed with debug information"
  [ "$debug_info" = yes ] || continue
  built=$(find "$build" -name "$program" -type f -perm -u+x | head -n 1)
  readelf -S "$built" | grep -q '\.debug_info' || fail "the build tree's $program has no debug information"
done

grep -qx 'Exec=sinevane %f' "$desktop" || fail "the desktop entry does not start 'sinevane %f'"
grep -qx 'MimeType=application/x-sinevane-settings;' "$desktop" || fail "the desktop entry does not list the file type"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<icon type=\"stock\">$app_id</icon>" "$metainfo" || fail "the AppStream icon is not $app_id"
grep -q "<icon name=\"$app_id\"/>" "$mime" || fail "the file type's icon is not $app_id"
if have desktop-file-validate; then
  said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] || fail "desktop-file-validate: $said"
fi
if have appstreamcli; then
  # Hints below warning level (I:, P:) are allowed.
  said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $said"
  echo "$said" | grep -E '^(E|W):' && fail "appstreamcli validate --pedantic warns"
fi

# Every icon a PNG of the size its folder names.
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x$size/apps/$app_id.png
  [ -f "$png" ] || { fail "no $size pixel icon"; continue; }
  head -c 8 "$png" | cmp -s - <(printf '\211PNG\r\n\032\n') || fail "${png#"$prefix"/} is not a PNG"
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$got" = "${size}x$size" ] || fail "${png#"$prefix"/} is $got pixels"
done
extra=$(find "$icons" -type f ! -name "$app_id.*")
[ -z "$extra" ] || fail "icons not named after $app_id: $extra"

# The manual pages: clean for man, with a synopsis from --help.
if have man; then
  for page in sinevane sinevane-render; do
    file=$share/man/man1/$page.1.gz
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$file" 2>/dev/null)
    for heading in NAME SYNOPSIS DESCRIPTION FILES EXAMPLES "REPORTING BUGS"; do
      grep -qx "$heading" <<<"$text" || fail "the manual page of $page has no $heading"
    done
    grep -q "^ *$page \[OPTION\]\.\.\." <<<"$text" || fail "the manual page of $page has no synopsis from --help"
  done
fi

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
# file it offers is installed beside it, and its generated parts are in.
grep -q '<!-- generated:' "$help/index.html" && fail "the help page lacks a generated part"
grep -q '<td><code>--sweep NAME=FROM:TO</code></td>' "$help/index.html" || fail "the help page lacks the options of --help"
links=$(grep -o '\(href\|src\)="[^"#:]*"' "$help/index.html" | sed 's/^[a-z]*="\(.*\)"$/\1/' | sort -u)
[ -n "$links" ] || fail "the help page links to nothing"
for link in $links; do
  if [ "$link" = sinevane.html ] && [ -z "$web_page" ]; then
    echo "not checked: the page for the browser is not part of this build (make web builds it)"
    continue
  fi
  [ -f "$help/$link" ] || fail "the help page's $link is not installed"
done
if [ -n "$web_page" ]; then
  cmp -s "$web_page" "$help/sinevane.html" || fail "the installed sinevane.html is not the page built"
fi
grep -q '<!-- generated: window-keys -->' "$help/index.html" && fail "the help page's key list was not filled in"
grep -q '<kbd>Ctrl+O</kbd>' "$help/index.html" || fail "the help page lists no keys"
pictures=$(grep -c 'src="gallery/[^"]*\.png"' "$help/index.html" || true)
[ "$pictures" -ge 3 ] || fail "the help page's gallery has $pictures pictures"
for png in "$help"/gallery/*.png; do
  head -c 8 "$png" | cmp -s - <(printf '\211PNG\r\n\032\n') || fail "${png##*/} is not a PNG"
  [ -f "${png%.png}.q3d" ] || fail "${png##*/} has no settings file beside it"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed tree checked"
