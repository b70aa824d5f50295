#!/usr/bin/env bash
# The one list of Debian packages this project needs to build, run and test.
# Installs only what is missing; runs apt-get update once, and only when it must install.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev           # libFuzzer and the sanitizer runtimes
  libglfw3-dev libglew-dev libgl-dev libglu1-mesa-dev
  libstb-dev libfreetype-dev libpng-dev zlib1g-dev libjpeg-dev
  libgtk-3-dev libx11-dev
  libgtest-dev
  xvfb xauth xdotool x11-utils imagemagick
  openbox                           # a window manager under Xvfb: frames and close boxes for e2e tests
  libgl1-mesa-dri mesa-utils
  fonts-dejavu-core                 # the overlay font (installed as font/Acorn.otf)
  python3
  glslang-tools                     # offline GLSL checks
  assimp-utils                      # the B3D benchmark compares against `assimp info` (never used by the engine)
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
