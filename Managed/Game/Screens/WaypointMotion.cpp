#include "Managed/Game/Screens/WaypointMotion.h"

#include "Managed/TovraEngine/Gizmos.h"

namespace Game
{
void WaypointMotion::SetTarget(float x, float y, float z)
{
    SetTargetPoint(x, y, z);
    if (WaypointCount() > 0)
        targetPoint = waypoints->get_Item(0);
}

void WaypointMotion::Step()
{
    if (idle || !MoveTowardTarget())
        return;
    if (++pathIndex >= WaypointCount())
        Halt();
    else
        targetPoint = waypoints->get_Item(pathIndex);
}

void WaypointMotion::DrawWaypoints()
{
    for (int32_t i = 0; i < WaypointCount(); ++i)
    {
        TovraEngine::Gizmos::set_color({1.0f, 0.92156863f, 0.015686275f, 1.0f});
        TovraEngine::Gizmos::DrawSphere(waypoints->get_Item(i), 1.0f);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::WaypointMotion);
