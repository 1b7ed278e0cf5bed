#pragma once
// A walk through the owner's waypoints in order, idle after the last. SetTarget stores the point
// and then heads for the first waypoint; without waypoints (none given, or an empty list) the
// motion heads for the given point and turns idle there. The index never goes back: each object
// follows one path in its life.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"

namespace Game
{
class WaypointMotion : public UnitMotion
{
public:
    // Filled by the owner before SetTarget.
    qorvax::List<TovraEngine::Vector3>* waypoints;
    int32_t pathIndex;

    void SetTarget(float x, float y, float z) override;
    void Step() override;
    // Editor drawing: a yellow sphere of radius 1 at every waypoint.
    void DrawWaypoints();

    QORVAX_CLASS(WaypointMotion, UnitMotion, "Game.dll", "Game", "WaypointMotion")
    {
        c.Field("waypoints", &WaypointMotion::waypoints);
        c.Field("pathIndex", &WaypointMotion::pathIndex, qorvax::kFieldPrivate);
        c.Constructor(&WaypointMotion::ctor);
        c.VirtualMethod("SetTarget", &WaypointMotion::SetTarget);
        c.VirtualMethod("Step", &WaypointMotion::Step);
        c.Method("DrawWaypoints", &WaypointMotion::DrawWaypoints);
    }

private:
    int32_t WaypointCount() { return waypoints != nullptr ? waypoints->get_Count() : 0; }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::WaypointMotion);
