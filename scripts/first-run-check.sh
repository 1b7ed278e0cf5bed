#!/usr/bin/env bash
# The first run as a new user sees it, checked (CI runs it as a test): the README's game, played as
# the run command plays it (scripts/play-game.sh) through its boot, loading scene and menu, and the
# lit sample bundle, forward and deferred, a few frames on the OpenGL ES device over Mesa. The
# player's output may hold no line with "error", "warning", "Unable to" or "could not" beyond the
# expected ones below, and the lit sample's saved frames show what the scene's geometry and shading
# give (lit_scene_check computes the main camera's target, with the textured quad where the frames
# of its driver script put it, and compares the corners the script prints for the last frame with
# that pose; the screen's upper rows show the overview camera's clear colour).
# usage: first-run-check.sh PLAYER TOOLS_FOLDER WORK_FOLDER
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: $0 PLAYER TOOLS_FOLDER WORK_FOLDER" >&2
  exit 2
fi
player=$1
tools=$2
work=$3
here=$(dirname "$0")
frames=4
# The game's boot (3 s), its loading scene and the menu.
game_frames=480

# Lines that may appear, each a pattern a whole line matches, with the reason it is there in a
# comment above it; none is expected today.
expected=()

failed=0
# Lines of a log with "error" or "warning" as words (the driver's extension list names
# GL_KHR_no_error), "Unable to" or "could not", beyond the expected ones.
check_lines() {
  local what=$1 log=$2 line pattern allowed
  while IFS= read -r line; do
    allowed=0
    for pattern in "${expected[@]}"; do
      if [[ $line =~ $pattern ]]; then allowed=1; fi
    done
    if ((!allowed)); then
      echo "first-run-check: $what: unexpected line: $line"
      failed=1
    fi
  done < <(grep -iE '\b(error|warning)\b|Unable to|could not' "$log" || true)
}

mkdir -p "$work"
bash "$here/play-game.sh" "$player" "$tools" "$work/game" --frames "$game_frames" > "$work/game.log" 2>&1 || {
  echo "first-run-check: the player failed on the game"
  failed=1
}
check_lines game "$work/game.log"
grep -q "^Ran $game_frames frames$" "$work/game.log" || { echo "first-run-check: the game did not run its frames"; failed=1; }
for sample in forward deferred; do
  bundle=$work/$sample-bundle
  TOVRA_SAMPLE=$sample bash "$here/write-sample-bundle.sh" "$tools" "$bundle"
  rm -f "$bundle.screen.png" "$bundle.target.png"
  "$player" --frames "$frames" --render-size 250x444 --screenshot "$bundle.screen.png" \
    --save-texture "Camera Target" "$bundle.target.png" "$bundle" >"$bundle.log" 2>&1 || {
    echo "first-run-check: the player failed on the $sample sample"
    failed=1
  }
  check_lines "$sample" "$bundle.log"
  "$tools/png_check" "$bundle.screen.png" 250 444 64 128 191 2 150 || failed=1
  "$tools/lit_scene_check" "$bundle.target.png" --driven "$frames" --log "$bundle.log" || failed=1
done
if ((failed)); then
  echo "first-run-check: FAILED"
  exit 1
fi
echo "first-run-check: clean"
