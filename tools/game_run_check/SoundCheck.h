#pragma once
// The played run's mix (tovra-player --audio-out): over the stage's quiet music, each expected
// sound is a burst louder than the music alone, starting at a block the kit mixed in the update
// that played it and lasting its clip; no other burst sounds.
#include <vector>

namespace game_run
{
struct ExpectedSound
{
    const char* what;
    double at;      // the clock's time at the update that played it
    double seconds; // its clip's length
};
int CheckSounds(const char* wav, const std::vector<ExpectedSound>& sounds);
} // namespace game_run
