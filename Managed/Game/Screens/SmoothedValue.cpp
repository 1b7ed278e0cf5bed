#include "Managed/Game/Screens/SmoothedValue.h"

#include <algorithm>
#include <cmath>

#include "Managed/TovraEngine/Time.h"

namespace Game
{
void SmoothedValue::ctor()
{
    speed = 1.0f;
    rate = 1.5f;
    rising = true;
    ComputeSpeed();
}

void SmoothedValue::ComputeSpeed()
{
    speed = std::fabs(rate * (target - current));
}

bool SmoothedValue::SetTarget(float value)
{
    target = value;
    ComputeSpeed();
    rising = target > current;
    return rising;
}

void SmoothedValue::SetRate(float value)
{
    rate = value;
    ComputeSpeed();
}

void SmoothedValue::SetSpeed(float value)
{
    speed = std::fabs(value);
}

void SmoothedValue::Update()
{
    if (target == current)
        return;
    const float step = speed * TovraEngine::Time::get_deltaTime();
    current = rising ? std::min(target, current + step) : std::max(target, current - step);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SmoothedValue);
