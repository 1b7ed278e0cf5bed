#!/usr/bin/env bash
# The run command: install what is missing, build the player optimised, write a small sample
# bundle with the tools and run the player on it headless, saving its last frame as a PNG whose
# path it prints. Options go to the player (scripts/run.sh --frames 600); TOVRA_BUNDLE names
# another bundle folder to run instead; TOVRA_SAMPLE=deferred renders the sample through the
# deferred shading path (scripts/write-sample-bundle.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build/run -j "$(nproc)" --target tovra-player sample_bundle_writer serialized_file_writer

bundle=${TOVRA_BUNDLE:-}
if [[ -z "$bundle" ]]; then
  bundle=build/run/sample-bundle
  bash scripts/write-sample-bundle.sh build/run/tools "$bundle"
fi
# The last presented frame goes to a PNG unless the options name a file of their own.
screenshot=()
shot=build/run/last-frame.png
for arg in "$@"; do
  if [[ "$arg" == "--screenshot" ]]; then shot=""; fi
done
if [[ -n "$shot" ]]; then screenshot=(--screenshot "$shot"); fi
build/run/Classes/PlayerOnly/tovra-player "${screenshot[@]}" "$@" "$bundle"
if [[ -n "$shot" ]]; then echo "Last frame: $(realpath "$shot")"; fi
