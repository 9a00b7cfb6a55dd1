#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need.
# Idempotent: quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev zlib1g-dev libzip-dev libspdlog-dev libfmt-dev libicu-dev libmurmurhash-dev uuid-dev
  libmupdf-dev libfreetype-dev libharfbuzz-dev libjpeg-dev libopenjp2-7-dev libjbig2dec0-dev
  libmujs-dev libgumbo-dev libpng-dev libbrotli-dev mupdf-tools
  librsvg2-bin
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core qpdf epubcheck poppler-utils default-jre-headless
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
