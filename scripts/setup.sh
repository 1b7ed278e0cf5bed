#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again: it only calls
# apt-get when something is missing, and then runs `apt-get update` once.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache lld
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev libfreetype-dev
  libbox2d-dev liblz4-dev lzma-dev libsparsehash-dev libstb-dev libglu1-mesa-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # Desktop core contexts under "force-desktop-glcontext".
  libopengl-dev
  libcurl4-openssl-dev libssl-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev
  # mimalloc: an optional system heap under the labels and a baseline of the allocator benchmark.
  libmimalloc-dev
  # ShaderLang scanner and grammar are generated at build time.
  flex bison
  # The layering check (tools/layering) that CI runs before the build.
  python3
  # The system-font lookup test asks fontconfig for DejaVu Sans in four styles.
  fontconfig fonts-dejavu-core fonts-dejavu-extra
  libastcenc-dev astcenc etc1tool
  # Movie decoding and the test-movie writer.
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # Rigid bodies, shapes and contacts under the physics kit (single precision).
  libbullet-dev
  # Ogg Vorbis, WAV, MPEG audio and tracker-module decoding and the WAV output of the audio kit.
  libvorbis-dev libogg-dev libsndfile1-dev libxmp-dev
  # The reliable UDP transport under the networking kit's peers.
  libenet-dev
  # The sanitizer builds of the tests and the fuzz targets (libFuzzer) compile with clang.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
