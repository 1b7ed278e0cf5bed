#pragma once
// The motion every unit gets: a straight line at constant speed to one target, idle on arrival.
// Unless `followY` is set it works in the ground plane, keeping the target and the position at
// height 0.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"

namespace Game
{
class StraightMotion : public UnitMotion
{
public:
    bool followY;

    void SetTarget(float x, float y, float z) override { SetTargetPoint(x, y, z); }
    void Step() override;

    QORVAX_CLASS(StraightMotion, UnitMotion, "Game.dll", "Game", "StraightMotion")
    {
        c.Field("followY", &StraightMotion::followY);
        c.Constructor(&StraightMotion::ctor);
        c.VirtualMethod("SetTarget", &StraightMotion::SetTarget);
        c.VirtualMethod("Step", &StraightMotion::Step);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::StraightMotion);
