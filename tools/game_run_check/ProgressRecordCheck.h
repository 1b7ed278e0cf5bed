#pragma once
// The native-services plug-in's record of a played run (tovra-player --services-record): finishing
// the run reports the progress, the stored best score to the game's leaderboard with context 17,
// then the five achievements in order, each its progress value: the player data's second, third and
// fourth statistics, 20 times the owned creatures (one on a fresh home), the first statistic.
#include "tools/game_run_check/RunOutcome.h"

namespace game_run
{
int CheckProgressRecord(const char* record, const RunOutcome& outcome);
} // namespace game_run
