#pragma once
// The state codes of a unit, plain 32-bit integers shared by the state machine, the unit's
// predicates and all AI code. Codes the unit core gives no role are the kinds' own.
#include <cstdint>

namespace Game
{
struct UnitState
{
    static constexpr int32_t Idle = 1;
    static constexpr int32_t Dead = 2;
    static constexpr int32_t Moving = 4;
    static constexpr int32_t EngageFirst = 7;
    static constexpr int32_t EngageSecond = 8;
    static constexpr int32_t EngageThird = 9;
    static constexpr int32_t IdleSecond = 10;
    static constexpr int32_t Held = 11;
    static constexpr int32_t DeathClip = 13;
    static constexpr int32_t Reaction = 14;
    static constexpr int32_t EffectHeld = 15;
    static constexpr int32_t Pickup = 17;
    static constexpr int32_t Growth = 19;
    static constexpr int32_t Rising = 21;
    static constexpr int32_t SpawnBehind = 22;
    static constexpr int32_t Roar = 23;

    static constexpr bool IsEngagement(int32_t code)
    {
        return code == EngageFirst || code == EngageSecond || code == EngageThird;
    }
};
} // namespace Game
