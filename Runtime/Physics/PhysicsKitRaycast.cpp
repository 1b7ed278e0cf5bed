#include "Runtime/Physics/PhysicsKitRaycast.h"

#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Physics/CastFilter.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Settings/RaycastBoxes.h"

namespace
{
const float kBoundsGrowth = 0.00001f;
const float kMinSegmentLength = 0.000001f;

struct RaycastCandidate
{
    const physkit::PxRigidActor* actor;
    const physkit::PxShape* shape;
};

// Gathers the shapes the cast rules accept, up to the capacity, and tells the kit none is a hit.
class CollectBroadphaseCandidates : public CastFilter
{
public:
    CollectBroadphaseCandidates(uint32_t layerMask, bool hitTriggers, dynamic_array<RaycastCandidate>& candidates,
                                size_t capacity)
        : CastFilter(physkit::PxQueryHitType::eTOUCH, layerMask, hitTriggers), m_Candidates(&candidates),
          m_Capacity(capacity)
    {
    }
    physkit::PxQueryHitType::Enum preFilter(const physkit::PxFilterData& filterData, const physkit::PxShape* shape,
                                            const physkit::PxRigidActor* actor, physkit::PxHitFlags& flags) override
    {
        if (CastFilter::preFilter(filterData, shape, actor, flags) != physkit::PxQueryHitType::eNONE &&
            m_Candidates->size() < m_Capacity)
            m_Candidates->push_back(RaycastCandidate{actor, shape});
        return physkit::PxQueryHitType::eNONE;
    }

private:
    dynamic_array<RaycastCandidate>* m_Candidates;
    size_t m_Capacity;
};

RaycastMinMaxBox Grown(const RaycastMinMaxBox& box)
{
    const Vector3f growth(kBoundsGrowth, kBoundsGrowth, kBoundsGrowth);
    return RaycastMinMaxBox{box.min - growth, box.max + growth};
}

RaycastMinMaxBox SegmentBox(const RaycastSegment& segment)
{
    return RaycastMinMaxBox{Min(segment.start, segment.end), Max(segment.start, segment.end)};
}
} // namespace

int PhysicsKitRaycast::BatchedRaycast(const dynamic_array<RaycastSegment>& segments,
                                      dynamic_array<BatchedRaycastHit>& hits, uint32_t layerMask, bool includeDynamic,
                                      int candidateCapacity, int queryTriggerInteraction, bool acceptStartingHits) const
{
    const physkit::PxScene* scene = PhysicsManager::GetKitScene();
    if (candidateCapacity <= 0 || scene == nullptr || segments.empty())
        return 0;

    dynamic_array<RaycastMinMaxBox> segmentBoxes(kMemTempJobAlloc);
    segmentBoxes.reserve(segments.size());
    for (const RaycastSegment& segment : segments)
        segmentBoxes.push_back(SegmentBox(segment));
    const RaycastMinMaxBox all = Grown(RaycastBoundsOfEntries(segmentBoxes.begin(), segmentBoxes.size()));

    dynamic_array<RaycastCandidate> candidates(kMemTempJobAlloc);
    candidates.reserve(size_t(candidateCapacity));
    {
        CollectBroadphaseCandidates filter(layerMask, CastFilter::HitsTriggers(queryTriggerInteraction), candidates,
                                           size_t(candidateCapacity));
        physkit::PxHitBuffer<physkit::PxOverlapHit> none;
        const Vector3f centre = (all.min + all.max) * 0.5f;
        const physkit::PxQueryFlags flags = physkit::PxQueryFlag::eSTATIC | physkit::PxQueryFlag::ePREFILTER |
                                            (includeDynamic ? physkit::PxQueryFlag::eDYNAMIC : 0);
        scene->overlap(physkit::PxBoxGeometry(ToPx((all.max - all.min) * 0.5f)), physkit::PxTransform(ToPx(centre)),
                       none, physkit::PxQueryFilterData(physkit::PxFilterData(), flags), &filter);
    }
    if (candidates.empty())
        return 0;

    dynamic_array<AABB> bounds(kMemTempJobAlloc);
    bounds.reserve(candidates.size());
    for (const RaycastCandidate& candidate : candidates)
    {
        const physkit::PxTransform pose = candidate.actor->getGlobalPose() * candidate.shape->getLocalPose();
        const physkit::PxBounds3 world = physkit::PxGeometryQuery::getWorldBounds(*candidate.shape, pose, 1.0f);
        const RaycastMinMaxBox grown = Grown(RaycastMinMaxBox{FromPx(world.minimum), FromPx(world.maximum)});
        bounds.push_back(AABB::FromMinMax(grown.min, grown.max));
    }

    const physkit::PxHitFlags hitFlags =
        physkit::PxHitFlag::ePOSITION | physkit::PxHitFlag::eDISTANCE | (acceptStartingHits ? 0 : physkit::PxHitFlag::eNORMAL);
    int found = 0;
    for (size_t s = 0; s < segments.size(); ++s)
    {
        const RaycastSegment& segment = segments[s];
        if (!RaycastBoxOverlapsAny(segmentBoxes[s], bounds.begin(), bounds.size()))
            continue;
        const Vector3f along = segment.end - segment.start;
        const float length = Magnitude(along);
        if (length <= kMinSegmentLength)
            continue;
        const Vector3f direction = along / length;
        const AABB segmentBounds = AABB::FromMinMax(segmentBoxes[s].min, segmentBoxes[s].max);
        bool kept = false;
        physkit::PxRaycastHit nearest;
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            const Collider* collider = static_cast<const Collider*>(candidates[c].shape->userData);
            if (!AABBOverlaps(segmentBounds, bounds[c]) || collider == nullptr || collider->GetIsTrigger())
                continue;
            const physkit::PxTransform pose = candidates[c].actor->getGlobalPose() * candidates[c].shape->getLocalPose();
            physkit::PxRaycastHit hit;
            if (physkit::PxGeometryQuery::raycast(ToPx(segment.start), ToPx(direction), *candidates[c].shape, pose,
                                                  length, hitFlags, 1, &hit) == 0)
                continue;
            if (!(hit.distance > 0.0f || (acceptStartingHits && hit.distance >= 0.0f)))
                continue;
            if (!kept || hit.distance < nearest.distance)
            {
                nearest = hit;
                kept = true;
            }
        }
        if (!kept)
            continue;
        const Collider* collider = static_cast<const Collider*>(nearest.shape->userData);
        const Rigidbody* body = collider->GetRigidbody();
        BatchedRaycastHit& out = hits.emplace_back();
        out.segmentIndex = int(s);
        out.point = FromPx(nearest.position);
        out.normal = FromPx(nearest.normal);
        out.colliderInstanceID = collider->GetInstanceID();
        out.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
        ++found;
    }
    return found;
}

bool PhysicsKitRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                                RaycastHit& hit) const
{
    return PhysicsQuery::Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, queryTriggerInteraction);
}

void PhysicsKitRaycast::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, int queryTriggerInteraction,
                                   dynamic_array<RaycastHit>& hits) const
{
    hits.clear();
    PhysicsQuery::RaycastAllInto(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction, hits);
}

Tovra::GameObject* PhysicsKitRaycast::GetHitGameObject(const RaycastHit& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    const Rigidbody* body = hit.collider->GetRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : hit.collider->GetGameObjectPtr();
}
