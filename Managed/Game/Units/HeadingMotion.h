#pragma once
// A motion that keeps going one way at its speed: a target only sets the heading, and the motion
// never arrives by itself.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"

namespace Game
{
class HeadingMotion : public UnitMotion
{
public:
    TovraEngine::Vector3 heading;

    void SetTarget(float x, float y, float z) override
    {
        heading = TovraEngine::Vector3::Normalize(TovraEngine::Vector3{x, y, z} - position);
    }
    void SetHeading(float x, float y, float z) { heading = {x, y, z}; }
    TovraEngine::Vector3 get_Heading() { return heading; }
    void Step() override;

    QORVAX_CLASS(HeadingMotion, UnitMotion, "Game.dll", "Game", "HeadingMotion")
    {
        c.Field("heading", &HeadingMotion::heading, qorvax::kFieldPrivate);
        c.Constructor(&HeadingMotion::ctor);
        c.VirtualMethod("SetTarget", &HeadingMotion::SetTarget);
        c.Method("SetHeading", &HeadingMotion::SetHeading);
        c.Property("Heading", &HeadingMotion::get_Heading);
        c.VirtualMethod("Step", &HeadingMotion::Step);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::HeadingMotion);
