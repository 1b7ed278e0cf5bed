#include "Managed/Game/Data/UnitMotion.h"

#include "Managed/TovraEngine/Time.h"

namespace Game
{
using TovraEngine::Quaternion;
using TovraEngine::Vector3;

void UnitMotion::ctor()
{
    speed = 1.0f;
    rate = 10.0f;
    idle = true;
}

float UnitMotion::get_EffectiveSpeed()
{
    const float sum = speed + speedBonus;
    return sum > 0.0f ? sum : 0.0f;
}

bool UnitMotion::MoveTowardTarget()
{
    const float reach = get_EffectiveSpeed() * TovraEngine::Time::get_deltaTime();
    const Vector3 delta = targetPoint - position;
    if (reach < delta.get_magnitude())
    {
        facing = delta.get_normalized() * reach;
        position = position + facing;
        return false;
    }
    facing = delta;
    position = targetPoint;
    return true;
}

Quaternion UnitMotion::TurnToward(Quaternion current, Vector3 direction, float rate)
{
    if (direction.get_sqrMagnitude() < 9.9999994e-11f)
        return current;
    const Quaternion turned = Quaternion::Slerp(current, Quaternion::LookRotation(direction), rate);
    return Quaternion::Euler(0.0f, turned.get_eulerAngles().y, 0.0f);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitMotion);
