#!/usr/bin/env bash
# Installs the Debian packages the build, the data files and the tests need,
# when any of them is missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libsdl2-dev libncurses-dev libpng-dev zlib1g-dev libx11-dev
  xfonts-shinonome console-setup-linux fonts-misaki skkdic skkdic-extra mecab-ipadic edict
  clang libclang-rt-14-dev clang-format-14 clang-format valgrind shellcheck
  xvfb xauth xdotool xclip tmux x11-apps x11-utils x11-xkb-utils xkb-data
  dpkg-dev man-db groff-base strace lintian desktop-file-utils appstream git
  libskk-dev nano
  emscripten chromium node-terser
  dosbox libc6-dev-i386 libxtst-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The web page's tests run on node with npm; a node installed some other way
# (with its own npm) is used as it is.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
