// Hostile stored forms of the 2D settings (versions 1 and 2) and the circle collider (1 and 2)
// through the stored-object readers, followed by the consistency pass the loader runs. The first
// byte picks the class; what loads must hold only values the 2D world can be given.
#include <cmath>
#include <cstdlib>

#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
bool InRange(float value, float lower, float upper)
{
    return value >= lower && value <= upper;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size < 1) return 0;
    if (bytes[0] % 2 == 0)
        return FuzzStoredObject<Physics2DSettings>(bytes + 1, size - 1, "Physics2DSettings", 2,
                                                   [](Physics2DSettings& settings) {
                                                       settings.CheckConsistency();
                                                       if (!std::isfinite(settings.GetGravity().x) ||
                                                           !std::isfinite(settings.GetGravity().y) ||
                                                           settings.GetVelocityIterations() < 1 ||
                                                           settings.GetPositionIterations() < 1 ||
                                                           !InRange(settings.GetVelocityThreshold(), 0.0001f, 1e6f) ||
                                                           !InRange(settings.GetMinPenetrationForPenalty(), 0.0001f, 1.0f))
                                                           std::abort();
                                                       // Every layer has its row.
                                                       for (int layer = 0; layer < Physics2DSettings::kLayerCount; ++layer)
                                                           settings.GetIgnoreLayerCollision(layer, 31 - layer);
                                                   });
    return FuzzStoredObject<CircleCollider2D>(bytes + 1, size - 1, "CircleCollider2D", 2, [](CircleCollider2D& circle) {
        circle.CheckConsistency();
        if (!InRange(circle.GetRadius(), 0.0001f, 1e6f) || !InRange(circle.GetDensity(), 0.0f, 1e6f) ||
            !std::isfinite(circle.GetOffset().x) || !std::isfinite(circle.GetOffset().y))
            std::abort();
    });
}
