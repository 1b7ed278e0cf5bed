#!/usr/bin/env bash
# The run command: installs what is missing, builds the player and its tools optimised and plays the
# sample game's recorded run headless (scripts/play-game.sh: the screenshots' paths, the run's score
# and where the saves went are printed). Options go to the player (scripts/run.sh --frames 600 plays
# the first 600 frames of the run). TOVRA_SAMPLE=forward or deferred runs the first lit scene instead
# (scripts/write-sample-bundle.sh), TOVRA_BUNDLE another bundle folder; both save the last frame as a
# PNG whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build/run -j "$(nproc)" --target tovra-player sample_bundle_writer serialized_file_writer game_run_check
player=$PWD/build/run/Classes/PlayerOnly/tovra-player
tools=$PWD/build/run/tools

bundle=${TOVRA_BUNDLE:-}
if [[ -n "$bundle" || -n "${TOVRA_SAMPLE:-}" ]]; then
  if [[ -z "$bundle" ]]; then
    bundle=build/run/sample-bundle
    bash scripts/write-sample-bundle.sh "$tools" "$bundle"
  fi
  # The last presented frame goes to a PNG unless the options name a file of their own.
  screenshot=()
  shot=build/run/last-frame.png
  for arg in "$@"; do
    if [[ "$arg" == "--screenshot" ]]; then shot=""; fi
  done
  if [[ -n "$shot" ]]; then screenshot=(--screenshot "$shot"); fi
  "$player" "${screenshot[@]}" "$@" "$bundle"
  if [[ -n "$shot" ]]; then echo "Last frame: $(realpath "$shot")"; fi
  exit 0
fi

bash scripts/play-game.sh "$player" "$tools" build/run/game "$@"
