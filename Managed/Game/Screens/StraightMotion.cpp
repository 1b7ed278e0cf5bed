#include "Managed/Game/Screens/StraightMotion.h"

namespace Game
{
void StraightMotion::Step()
{
    if (idle)
        return;
    if (!followY)
    {
        targetPoint.y = 0.0f;
        position.y = 0.0f;
    }
    if (MoveTowardTarget())
        Halt();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::StraightMotion);
