#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, and a
# comma-decimal locale for the number-format tests. Does nothing when all is there.
# Packages named on the command line are installed as well (the package check's
# tools; Emscripten for the page in the browser, and a browser with its WebDriver
# for its tests; the cross compiler, qemu-user and arm64 libraries for the ARM
# suites: see the Makefile's setup-web, setup-web-test and setup-arm64).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libcli11-dev libwebp-dev libspng-dev libgif-dev zlib1g-dev qt6-image-formats-plugins
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libfast-float-dev libfmt-dev libhwy-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  fonts-liberation locales
  xvfb xdotool imagemagick x11-utils
  desktop-file-utils appstream shared-mime-info e2fsprogs
  help2man file man-db bash-completion zsh fish
  librsvg2-bin inkscape admesh prusa-slicer cura-engine
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# CuraEngine slices only for a printer's definition, which Debian ships in the
# package of the Cura application alone: the two files it needs are unpacked
# from that package, without the application and all that it depends on.
cura_definitions=/usr/local/share/cura/resources/definitions
if [ ! -f /usr/share/cura/resources/definitions/fdmprinter.def.json ] && [ ! -f "$cura_definitions/fdmprinter.def.json" ]; then
  echo "Unpacking CuraEngine's printer definitions from Debian's cura package"
  unpack=$(mktemp -d)
  (cd "$unpack" && { apt-get download -qq cura 2>/dev/null || { as_root apt-get update -qq && apt-get download -qq cura; }; })
  dpkg-deb -x "$unpack"/cura_*.deb "$unpack/tree"
  for f in fdmprinter.def.json fdmextruder.def.json; do
    as_root install -D -m 644 "$unpack/tree/usr/share/cura/resources/definitions/$f" "$cura_definitions/$f"
  done
  rm -rf "$unpack"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
