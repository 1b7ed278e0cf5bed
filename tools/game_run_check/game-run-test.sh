#!/usr/bin/env bash
# The milestone end to end (ctest tovra_player_game_run): the sample game played from its boot
# scene through the recorded run as the run command plays it (scripts/play-game.sh), on a fresh
# sandbox home, checked against game_run_check: the saves, the progress reports, the level-up panel
# and the result screen on their screenshots (a shot without the panel must fail its check), the
# clicks, eats and the bite in the mix at their updates, the next run's read-back of the saves on the same home (the "Main" scene's progress reporter). A
# second run on another fresh home gives identical frames, saves, mix and reports. Bad input: the
# events cut off mid-run, played on a copy of the first home, leave the run where it is; the player
# quits at its frame count with exit 0 and the stored values are kept.
# usage: game-run-test.sh PLAYER TOOLS_FOLDER WORK_FOLDER
set -uo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: $0 PLAYER TOOLS_FOLDER WORK_FOLDER" >&2
  exit 2
fi
player=$(realpath "$1")
tools=$(realpath "$2")
work=$3
here=$(dirname "$0")
root=$here/../..
events=$here/run.events
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
status=0
fail() {
  echo "game-run-test: $*"
  status=1
}

for run in first second; do
  bash "$root/scripts/play-game.sh" "$player" "$tools" "$work/$run" --services-record services.txt \
    > "$work/$run.log" 2>&1 || fail "the $run run failed"
done
grep -v '^GL_\|^  Thread ' "$work/first.log"
first=$work/first
outcome=(--eaten "$("$tools/game_run_check" --outcome "$events" eaten)" --pickups "$("$tools/game_run_check" --outcome "$events" pickups)")
"$tools/game_run_check" --saves "$first/home" "${outcome[@]}" || fail "the saves"
"$tools/game_run_check" --services "$first/services.txt" "${outcome[@]}" || fail "the progress reports"
read -r -a sounds <<< "$("$tools/game_run_check" --outcome "$events" sounds)"
"$tools/game_run_check" --sounds "$first/run.wav" "${sounds[@]}" || fail "the sounds"
"$tools/game_run_check" --panel "$first/pause.png" level-up || fail "the level-up panel"
"$tools/game_run_check" --panel "$first/result.png" result || fail "the result screen"
if "$tools/game_run_check" --panel "$first/eat.png" level-up > "$work/no-panel.txt" 2>&1; then
  fail "the shot after the first eat passes the level-up panel's check"
else
  echo "game-run-test: the shot after the first eat fails the level-up panel's check: $(tail -1 "$work/no-panel.txt")"
fi

# The next run on the same home reads the saves back.
readback=$work/readback-bundle
"$tools/sample_bundle_writer" --game --first-scene Main --progress-report "$readback" > /dev/null &&
  "$tools/serialized_file_writer" --builtin-resources "$readback/Data/tovra default resources" || fail "the read-back bundle"
cp -r "$first/home" "$work/readback-home"
TOVRA_SANDBOX_HOME="$work/readback-home" "$player" --frames 10 "$readback" > "$work/readback.log" 2>&1 || fail "the read-back run"
"$tools/game_run_check" --read-back "$work/readback.log" "${outcome[@]}" || fail "the read-back"

# The second run plays alike.
for shot in $(awk '$2 == "screenshot" { print $3 }' "$first/run.events"); do
  "$tools/png_check" --equal "$first/$shot" "$work/second/$shot" > /dev/null || fail "$shot differs between the runs"
done
for file in home/Documents/PlayerData.sav run.wav services.txt; do
  cmp -s "$first/$file" "$work/second/$file" || fail "$file differs between the runs"
done
echo "game-run-test: the second run's screenshots, saves, mix and reports are the first's"

# Events that end mid-run, at the hold's first move, on a copy of the first home: the finger stays
# down where the last event left it.
cut=$work/cut
mkdir -p "$cut"
cp -r "$first/home" "$cut/home"
frames=$(sed -n 's/^# frames \([0-9]*\)$/\1/p' "$events")
awk '$2 != "screenshot" { print } $2 == "touch" && $3 == "moved" { exit }' "$first/run.events" > "$cut/run.events"
(cd "$cut" && TOVRA_SANDBOX_HOME="$cut/home" "$player" --frames "$frames" --render-size 400x300 --events run.events \
  "$first/bundle" > "$cut/log" 2>&1) || fail "the cut-off run failed"
grep -q "^Ran $frames frames$" "$cut/log" || fail "the cut-off run did not run its frames"
"$tools/game_run_check" --saves-kept "$cut/home" "${outcome[@]}" || fail "the cut-off run lost stored values"

if ((status)); then
  echo "game-run-test: FAILED"
  exit 1
fi
echo "game-run-test: passed"
