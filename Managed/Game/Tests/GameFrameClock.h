#pragma once
// Frames of chosen lengths for the game's per-frame code: a time manager over a clock the test
// moves, so that each frame's delta time is exactly the step given. It takes the time manager's
// slot while it lives.
#include "Platform/iOS/PlatformLayer.h"

class TimeManager;

namespace game_tests
{
class GameFrameClock
{
public:
    GameFrameClock();
    ~GameFrameClock();
    GameFrameClock(const GameFrameClock&) = delete;
    GameFrameClock& operator=(const GameFrameClock&) = delete;

    // One frame of that many seconds (at most 10).
    void Frame(double seconds);
    // Frames of `step` seconds, `count` of them, each followed by `each`.
    template <class Each> void Frames(int count, double step, Each&& each)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(step);
            each();
        }
    }

private:
    PlatformLayer m_Layer{};
    TimeManager* m_Time = nullptr;
};
} // namespace game_tests
