#pragma once
// The saves a played run leaves in the sandbox home's Documents folder, decoded with the save
// format's own decoder (tools/save_file_check): the player data file holds every value the run
// leads to; no creature-save file is written. And the next run's read-back of those values (the
// "Main" scene's progress reporter, after GameDataHub.LoadAll): the same values, owned (1),
// selected 1.
#include "tools/game_run_check/RunOutcome.h"

namespace game_run
{
// Status 0 when the saves match, else 1 with each difference on standard error. A later run that
// did not finish (its events end mid-run) may add to the values but must lose none of them.
enum class SavesRule
{
    Exactly,
    AtLeast,
};
int CheckSaves(const char* home, const RunOutcome& outcome, SavesRule rule);
int CheckReadBack(const char* log, const RunOutcome& outcome);
// Prints the run's score (the last-game score the player data file keeps) and the saves' folder.
int PrintScore(const char* home);
} // namespace game_run
