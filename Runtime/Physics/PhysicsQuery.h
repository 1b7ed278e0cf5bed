#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace physkit
{
struct PxRaycastHit;
}

// Ray queries against the physics scene (unit directions; an infinite distance reaches as far as
// the kit can). Each call keeps its kit buffers to itself, so Raycast and RaycastTest may run on
// worker jobs while no fixed step runs; RaycastAll's array is the main thread's.
class PhysicsQuery
{
public:
    PhysicsQuery() : m_Results(kMemPhysics) { m_Results.reserve(kTouchBufferSize); }

    enum { kTouchBufferSize = 128 };

    static bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                            int queryTriggerInteraction);
    static bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask, int queryTriggerInteraction);
    // Every hit in the kit's order, unsorted; valid until the next call.
    const dynamic_array<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                                uint32_t layerMask, int queryTriggerInteraction);
    // Appends every hit to the array, in the kit's order.
    static void RaycastAllInto(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                               int queryTriggerInteraction, dynamic_array<RaycastHit>& hits);

    static RaycastHit ConvertHit(const physkit::PxRaycastHit& hit, bool withTextureCoordinate);
    // Worker-job queries under way; the fixed step must not run beside one.
    static int GetQueriesInFlight();

private:
    dynamic_array<RaycastHit> m_Results;
};
