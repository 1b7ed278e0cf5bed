#pragma once
// The facing of a unit: a turn about the vertical axis only.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class DirectionUtil : public qorvax::Object
{
public:
    // The yaw of the look rotation from one point toward the other, pitch and roll 0.
    static TovraEngine::Quaternion YawTowards(TovraEngine::Vector3 from, TovraEngine::Vector3 to);

    QORVAX_CLASS(DirectionUtil, qorvax::Object, "Game.dll", "Game", "DirectionUtil")
    {
        c.Sealed();
        c.Method("YawTowards", &DirectionUtil::YawTowards);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DirectionUtil);
