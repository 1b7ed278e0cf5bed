#include "Managed/Game/Data/DirectionUtil.h"

namespace Game
{
using TovraEngine::Quaternion;

Quaternion DirectionUtil::YawTowards(TovraEngine::Vector3 from, TovraEngine::Vector3 to)
{
    const Quaternion look = Quaternion::LookRotation((to - from).get_normalized());
    return Quaternion::Euler(0.0f, look.get_eulerAngles().y, 0.0f);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DirectionUtil);
