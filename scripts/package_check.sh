#!/usr/bin/env bash
# package_check.sh BUILD: checks the Debian package that `make deb` left in
# BUILD. lintian must find no error. Then the package is installed with
# apt-get into a minimal Debian system of its own, made in BUILD/check-root
# with debootstrap; an ordinary user runs both programs, the manual and the
# file-type lookup there; the package is purged, and nothing of it may be left.
# Where no such system can be made, the package goes into this machine itself
# and is purged from it afterwards. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-deb}")
debs=("$build"/sinevane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package_check: no single sinevane_*.deb in $build (make deb)" >&2; exit 2; }
deb=${debs[0]}
[ "$(id -u)" -eq 0 ] || { echo "package_check: installing a package needs root" >&2; exit 2; }
./scripts/setup.sh lintian debootstrap
started=$(date +%s)
stage() { echo "=== $* ($(($(date +%s) - started)) s)"; }

stage "lintian ${deb##*/}"
# Its warning about running as root is beside the point: it only reads the package.
lintian --fail-on error --display-level '>=info' "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  { echo "lintian reports errors" >&2; exit 1; }

root=$build/check-root
mounted=()
cleanup() {
  local m
  for m in "${mounted[@]}"; do umount "$m" || umount -l "$m"; done
  # Removed only once nothing is mounted below it.
  if [ -d "$root" ] && ! grep -q " $root/" /proc/mounts; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

# The same Debian as this machine's, from its mirror.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=/etc/apt/sources.list.d/debian.sources
mirror=$([ ! -f $sources ] || sed -n 's/^URIs: *//p' $sources | head -n 1)
[ -n "$mirror" ] || mirror=$([ ! -f /etc/apt/sources.list ] || awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
rm -rf --one-file-system "$root"
stage "a minimal Debian $suite in ${root#"$PWD"/}"
if debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$build/debootstrap.log" 2>&1 &&
   mount -t proc proc "$root/proc"; then
  mounted+=("$root/proc")
  inside() { chroot "$root" "$@"; }
  own_system=true
else
  echo "No system of its own (see $build/debootstrap.log): checking on this machine itself"
  rm -rf --one-file-system "$root"
  inside() { "$@"; }
  own_system=false
fi
# apt-get's chatter goes to a log, shown when it fails.
apt_get() {
  inside env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >>"$build/apt.log" 2>&1 ||
    { cat "$build/apt.log"; echo "apt-get $* failed" >&2; exit 1; }
}
: >"$build/apt.log"

# The tools the checks use, then the package with what it depends on.
stage "the tools of the checks"
apt_get install --no-install-recommends man-db xdg-utils libfile-mimeinfo-perl
if $own_system; then
  mkdir -p "$root/tmp/package"
  cp "$deb" "$root/tmp/package/"
  folder=/tmp/package
else
  folder=$build
fi
stage "apt-get install ./${deb##*/}"
inside bash -c "cd $folder && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./${deb##*/}" >>"$build/apt.log" 2>&1 ||
  { cat "$build/apt.log"; exit 1; }
files=$(inside dpkg -L sinevane)

stage "run as an ordinary user, without a display"
work=$(inside mktemp -d)
inside chown nobody:nogroup "$work"
said=$(inside setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i HOME="$work" PATH=/usr/bin:/bin LANG=C.UTF-8 bash -c '
    set -e
    cd "$HOME"
    sinevane-render --random --seed 1 -o x.png | cut -d " " -f 1
    head -c 4 x.png | tail -c 3; echo
    sinevane-render --b 5 --c 7 --sweep a=1:2 --frames 2 --size 100 -o x.mp4
    head -c 8 x.mp4 | tail -c 4; echo
    sinevane --version
    man -w sinevane-render
    sinevane-render --random --seed 1 --save-settings x.q3d >/dev/null
    xdg-mime query filetype x.q3d')
inside rm -rf "$work"
echo "$said"
expected='--figure
PNG
ftyp
sinevane 1.1
/usr/share/man/man1/sinevane-render.1.gz
application/x-sinevane-settings'
[ "$said" = "$expected" ] || { echo "expected:"; echo "$expected"; exit 1; } >&2

stage "apt-get purge sinevane"
apt_get purge sinevane
left=$(while read -r f; do inside test -e "$f" -a ! -d "$f" && echo "$f"; done <<<"$files"
       inside find /var/lib/dpkg/info -name 'sinevane.*')
[ -z "$left" ] || { echo "left after purge: $left" >&2; exit 1; }
# Nor any file that names it, the caches the desktop's triggers rebuilt included.
named=$(inside find /usr /etc /var /opt -xdev \( -path /usr/local -o -path /var/lib/dpkg -o -path /var/lib/apt \
          -o -path /var/log -o -path /var/cache/apt \) -prune -o \( -iname '*sinevane*' -print \))
[ -z "$named" ] || { echo "left after purge: $named" >&2; exit 1; }
mentioned=$(inside grep -rl --binary-files=text -e sinevane -e x-sinevane-settings /usr/share/mime /usr/share/applications \
              /usr/share/icons /usr/share/man /etc 2>/dev/null || true)
[ -z "$mentioned" ] || { echo "still named after purge in: $mentioned" >&2; exit 1; }
echo "package check passed in $(($(date +%s) - started)) s"
