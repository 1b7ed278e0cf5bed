#pragma once
// A flight to one target along ten points of a quadratic arc that bulges upward: its control point
// lies 2 units above the middle of a level flight (twice the part of the up axis perpendicular to
// the flight). Idle after the last point, the target itself. The path is built once per
// SetTarget and its index never goes back: each object follows one path in its life.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"

namespace Game
{
class ArcMotion : public UnitMotion
{
public:
    static constexpr int32_t kPathLength = 10;

    qorvax::Array<TovraEngine::Vector3>* path;
    int32_t pathIndex;

    void SetTarget(float x, float y, float z) override;
    // A step before any SetTarget has no path to follow and raises the null-reference error.
    void Step() override;

    qorvax::Array<TovraEngine::Vector3>* get_Path() { return path; }

    QORVAX_CLASS(ArcMotion, UnitMotion, "Game.dll", "Game", "ArcMotion")
    {
        c.Field("path", &ArcMotion::path, qorvax::kFieldPrivate);
        c.Field("pathIndex", &ArcMotion::pathIndex, qorvax::kFieldPrivate);
        c.Constructor(&ArcMotion::ctor);
        c.VirtualMethod("SetTarget", &ArcMotion::SetTarget);
        c.VirtualMethod("Step", &ArcMotion::Step);
        c.Property("Path", &ArcMotion::get_Path);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ArcMotion);
