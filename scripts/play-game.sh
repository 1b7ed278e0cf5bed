#!/usr/bin/env bash
# Plays the sample game as the run command does: writes its bundle with the tools of a build and
# plays the recorded run shipped with the tools (tools/game_run_check/run.events: boot, menu, a
# stage played with the joystick, its result, the menu again) headless at 400x300 on a fresh
# sandbox home, on the virtual clock (the display's 60 refreshes a second), mixing the sound into
# run.wav; then prints the screenshots' paths, the run's score and where the saves went. Further
# options go to the player; with --frames N it plays the run's first N frames (the events after
# them left out, so that no screenshot waits for a frame never drawn).
# The run folder holds the bundle, the sandbox home, the events played, the screenshots and the mix.
# usage: play-game.sh PLAYER TOOLS_FOLDER RUN_FOLDER [player option...]
set -euo pipefail
if [[ $# -lt 3 ]]; then
  echo "usage: $0 PLAYER TOOLS_FOLDER RUN_FOLDER [player option...]" >&2
  exit 2
fi
player=$(realpath "$1")
tools=$(realpath "$2")
run=$3
shift 3
events=$(dirname "$0")/../tools/game_run_check/run.events

rm -rf "$run"
mkdir -p "$run"
run=$(realpath "$run")
"$tools/sample_bundle_writer" --game "$run/bundle" > "$run/bundle.log"
"$tools/serialized_file_writer" --builtin-resources "$run/bundle/Data/tovra default resources"
frames=$(sed -n 's/^# frames \([0-9]*\)$/\1/p' "$events")
options=("$@")
for ((i = 0; i + 1 < ${#options[@]}; ++i)); do
  if [[ "${options[i]}" == "--frames" ]]; then frames=${options[i + 1]}; fi
done
# The game's frames are 1/60 s at the shortest (the boot's are 1/30 s, the menu asks for 60 a
# second): an event at time t is handled by frame 60 t + 1, a screenshot taken in the next.
awk -v end="$frames" '/^#/ || NF == 0 { next } $1 * 60 + 2 <= end { print }' "$events" > "$run/run.events"
(cd "$run" && TOVRA_SANDBOX_HOME="$run/home" "$player" --frames "$frames" --render-size 400x300 \
  --events run.events --audio-out run.wav "$@" bundle)
for shot in $(awk '$2 == "screenshot" { print $3 }' "$run/run.events"); do
  echo "Screenshot: $run/$shot"
done
echo "Sound: $run/run.wav"
if [[ -f "$run/home/Documents/PlayerData.sav" ]]; then
  "$tools/game_run_check" --score "$run/home"
else
  echo "Score: none (no run finished; nothing saved in $run/home/Documents)"
fi
