#include "Managed/Game/Screens/ArcMotion.h"

namespace Game
{
using TovraEngine::Vector3;

void ArcMotion::SetTarget(float x, float y, float z)
{
    SetTargetPoint(x, y, z);
    const Vector3 target = targetPoint;
    const Vector3 start = position;
    const Vector3 along = (target - start).get_normalized();
    const Vector3 control =
        (start + target) / 2.0f + Vector3::Cross(along, Vector3::Cross(along, Vector3::get_down())) * 2.0f;
    path = qorvax::NewArray<Vector3>(kPathLength);
    for (int32_t i = 0; i < kPathLength; ++i)
    {
        const float t = float(i + 1) * 0.1f;
        const float s = 1.0f - t;
        (*path)[i] = target * (t * t) + control * (2.0f * t * s) + start * (s * s);
    }
    targetPoint = (*path)[0];
}

void ArcMotion::Step()
{
    if (idle)
        return;
    if (path == nullptr)
        qorvax::RaiseNullReference("ArcMotion.Step: no path before SetTarget");
    if (!MoveTowardTarget())
        return;
    if (++pathIndex >= path->Length())
        Halt();
    else
        targetPoint = (*path)[pathIndex];
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ArcMotion);
