#!/usr/bin/env bash
# Installs the Debian packages Revenant needs to build, test and play, but only the ones that
# are missing, so a second run is quick and needs no network.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libspdlog-dev
  libbullet-dev librecast-dev
  libsdl2-dev libsdl2-ttf-dev libgl-dev libpng-dev
  # OpenGL ES 3.0's header, against which the renderer is checked as a phone builds it.
  libgles-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri mesa-utils
  # The fuzz targets (tools/fuzz): clang and its libFuzzer runtime. The sanitizer build uses
  # g++'s own runtimes, which build-essential brings.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || [ -t 0 ] && command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these Debian packages are missing and I cannot install them: ${missing[*]}" >&2
  echo "setup: run this script as root, or install sudo and give your user the right to use it." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
