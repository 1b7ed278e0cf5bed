#pragma once
// What a played run comes to, as the check works it out: the actors the creature ate, in order (their
// actor-kind records), and the kind-5 pickups it collected. The saves, the progress reports and the
// next run's read-back follow from it by the game's rules.
#include <cstdint>
#include <string>
#include <vector>

namespace game_run
{
struct RunOutcome
{
    std::vector<int32_t> eaten; // actor-kind record ids of the prey eaten
    int32_t pickups = 0;        // kind-5 pickups collected
};

// The player data a finished run leaves on a fresh home, each value by the game's rules.
struct ExpectedProgress
{
    int64_t currency = 0, counterB = 0, counterE = 0, counterF = 0;
    int32_t level = 0;
    int32_t tallies[4] = {};
};
ExpectedProgress ProgressAfter(const RunOutcome& outcome);

// "ID,ID,..." (possibly empty) into ids; false for anything else.
bool ParseIds(const std::string& text, std::vector<int32_t>& ids);
} // namespace game_run
