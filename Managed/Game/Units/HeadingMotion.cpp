#include "Managed/Game/Units/HeadingMotion.h"

#include "Managed/TovraEngine/Time.h"

namespace Game
{
void HeadingMotion::Step()
{
    if (idle)
        return;
    facing = heading * (get_EffectiveSpeed() * TovraEngine::Time::get_deltaTime());
    position = position + facing;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::HeadingMotion);
