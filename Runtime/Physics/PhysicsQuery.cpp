#include "Runtime/Physics/PhysicsQuery.h"

#include <atomic>
#include <limits>

#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Physics/CastFilter.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
std::atomic<int> gQueriesInFlight{0};

// Counts a query for as long as it reads the scene.
class QueryInFlight
{
public:
    QueryInFlight() { gQueriesInFlight.fetch_add(1, std::memory_order_acq_rel); }
    ~QueryInFlight() { gQueriesInFlight.fetch_sub(1, std::memory_order_acq_rel); }
    QueryInFlight(const QueryInFlight&) = delete;
    QueryInFlight& operator=(const QueryInFlight&) = delete;
};

const physkit::PxHitFlags kRaycastHitFlags = physkit::PxHitFlag::ePOSITION | physkit::PxHitFlag::eDISTANCE |
                                             physkit::PxHitFlag::eNORMAL | physkit::PxHitFlag::eUV;
const physkit::PxQueryFlags kRaycastQueryFlags = physkit::PxQueryFlag::eSTATIC | physkit::PxQueryFlag::eDYNAMIC |
                                                 physkit::PxQueryFlag::ePREFILTER | physkit::PxQueryFlag::ePOSTFILTER;

// The kit's largest distance stands for infinity.
float KitDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? 3.4028235e38f : maxDistance;
}

// Appends each batch of touches the kit reports, converted, to the caller's array.
class RaycastCallback : public physkit::PxRaycastCallback
{
public:
    explicit RaycastCallback(dynamic_array<RaycastHit>& results)
        : physkit::PxRaycastCallback(m_Touches, PhysicsQuery::kTouchBufferSize), m_Results(&results)
    {
    }
    bool processTouches(const physkit::PxRaycastHit* buffer, physkit::PxU32 count) override
    {
        m_Results->reserve(m_Results->size() + count);
        for (physkit::PxU32 i = 0; i < count; ++i)
            m_Results->push_back(PhysicsQuery::ConvertHit(buffer[i], true));
        return true;
    }

private:
    physkit::PxRaycastHit m_Touches[PhysicsQuery::kTouchBufferSize];
    dynamic_array<RaycastHit>* m_Results;
};
} // namespace

int PhysicsQuery::GetQueriesInFlight()
{
    return gQueriesInFlight.load(std::memory_order_acquire);
}

RaycastHit PhysicsQuery::ConvertHit(const physkit::PxRaycastHit& hit, bool withTextureCoordinate)
{
    RaycastHit converted;
    converted.point = FromPx(hit.position);
    converted.normal = FromPx(hit.normal);
    converted.distance = hit.distance;
    converted.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    // Primitive shapes have no faces; the kit says so with 0xFFFFFFFF.
    converted.faceID = hit.faceIndex;
    if (withTextureCoordinate)
        converted.uv = Vector2f(hit.u, hit.v);
    return converted;
}

bool PhysicsQuery::RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                               uint32_t layerMask, int queryTriggerInteraction)
{
    const physkit::PxScene* scene = PhysicsManager::GetKitScene();
    if (scene == nullptr)
        return false;
    QueryInFlight inFlight;
    CastFilter filter(physkit::PxQueryHitType::eBLOCK, layerMask, CastFilter::HitsTriggers(queryTriggerInteraction));
    physkit::PxHitBuffer<physkit::PxRaycastHit> buffer;
    scene->raycast(ToPx(origin), ToPx(direction), KitDistance(maxDistance), buffer, 0,
                   physkit::PxQueryFilterData(physkit::PxFilterData(), kRaycastQueryFlags | physkit::PxQueryFlag::eANY_HIT),
                   &filter);
    return buffer.hasBlock;
}

bool PhysicsQuery::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, int queryTriggerInteraction)
{
    const physkit::PxScene* scene = PhysicsManager::GetKitScene();
    if (scene == nullptr)
        return false;
    QueryInFlight inFlight;
    CastFilter filter(physkit::PxQueryHitType::eBLOCK, layerMask, CastFilter::HitsTriggers(queryTriggerInteraction));
    physkit::PxHitBuffer<physkit::PxRaycastHit> buffer;
    scene->raycast(ToPx(origin), ToPx(direction), KitDistance(maxDistance), buffer, kRaycastHitFlags,
                   physkit::PxQueryFilterData(physkit::PxFilterData(), kRaycastQueryFlags), &filter);
    if (!buffer.hasBlock)
        return false;
    hit = ConvertHit(buffer.block, true);
    return true;
}

void PhysicsQuery::RaycastAllInto(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                  uint32_t layerMask, int queryTriggerInteraction, dynamic_array<RaycastHit>& hits)
{
    const physkit::PxScene* scene = PhysicsManager::GetKitScene();
    if (scene == nullptr)
        return;
    QueryInFlight inFlight;
    CastFilter filter(physkit::PxQueryHitType::eTOUCH, layerMask, CastFilter::HitsTriggers(queryTriggerInteraction));
    RaycastCallback callback(hits);
    scene->raycast(ToPx(origin), ToPx(direction), KitDistance(maxDistance), callback, kRaycastHitFlags,
                   physkit::PxQueryFilterData(physkit::PxFilterData(), kRaycastQueryFlags), &filter);
}

const dynamic_array<RaycastHit>& PhysicsQuery::RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float maxDistance, uint32_t layerMask,
                                                          int queryTriggerInteraction)
{
    m_Results.clear();
    RaycastAllInto(origin, direction, maxDistance, layerMask, queryTriggerInteraction, m_Results);
    return m_Results;
}
