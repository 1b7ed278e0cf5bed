#pragma once
// The runtime's "now" while it lives: UTC ticks the test sets, no zone offset.
#include <cstdint>

#include "Kits/Qorvax/Time.h"

namespace game_tests
{
constexpr int64_t kTicksPerSecond = 10'000'000;
// 2026-01-01 00:00:00 in ticks since 0001-01-01.
constexpr int64_t kClockStart = 639028224000000000;

class TestWallClock
{
public:
    TestWallClock()
    {
        s_Utc = kClockStart;
        qorvax::SetWallClock(&kClock);
    }
    ~TestWallClock() { qorvax::SetWallClock(nullptr); }
    void Set(int64_t utcTicks) { s_Utc = utcTicks; }
    int64_t Now() const { return s_Utc; }

private:
    static int64_t Utc() { return s_Utc; }
    static int64_t Offset(int64_t) { return 0; }
    static inline int64_t s_Utc = 0;
    static constexpr qorvax::WallClock kClock{&Utc, &Offset};
};
} // namespace game_tests
