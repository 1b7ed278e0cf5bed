// Scene raycasts and box overlaps: every query shape of the visited actors is offered to the
// caller's filter and tested on its own.
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/PxShape.h"

namespace physkit
{
namespace
{
bool VisitsActor(const PxRigidActor& actor, PxQueryFlags flags)
{
    return (flags & (actor.getType() == PxActorType::eRIGID_DYNAMIC ? PxQueryFlag::eDYNAMIC : PxQueryFlag::eSTATIC)) != 0;
}

// The filter's verdict before the test; a query without a pre-filter blocks on everything.
PxQueryHitType::Enum PreFilter(const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
                               const PxShape& shape, const PxRigidActor& actor, PxHitFlags& hitFlags)
{
    if (filterCall == nullptr || (filterData.flags & PxQueryFlag::ePREFILTER) == 0)
        return PxQueryHitType::eBLOCK;
    return filterCall->preFilter(filterData.data, &shape, &actor, hitFlags);
}

// Calls the visit for each query shape of the actors the flags name, with its world pose, until
// the visit answers false.
template <class Visit>
void ForEachQueryShape(const detail::Vector<PxRigidActor*>& actors, PxQueryFlags flags, Visit visit)
{
    for (PxRigidActor* actor : actors)
    {
        if (!VisitsActor(*actor, flags))
            continue;
        const PxTransform actorPose = actor->getGlobalPose();
        PxShape* shapes[16];
        for (PxU32 start = 0; start < actor->getNbShapes(); start += 16)
        {
            const PxU32 count = actor->getShapes(shapes, 16, start);
            for (PxU32 i = 0; i < count; ++i)
                if ((shapes[i]->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) != 0)
                    if (!visit(*actor, *shapes[i], actorPose * shapes[i]->getLocalPose()))
                        return;
        }
    }
}

// Hands the buffered touches over; false when the callback wants no more.
template <class Hit>
bool FlushTouches(PxHitCallback<Hit>& hitCall)
{
    if (hitCall.nbTouches == 0)
        return true;
    const bool more = hitCall.processTouches(hitCall.touches, hitCall.nbTouches);
    hitCall.nbTouches = 0;
    return more;
}
} // namespace

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
                      PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (!origin.isFinite() || !unitDir.isFinite() || !(distance >= 0))
        return false;
    bool touched = false;
    PxReal reach = distance;
    ForEachQueryShape(m_Actors, filterData.flags, [&](PxRigidActor& actor, PxShape& shape, const PxTransform& pose) {
        PxHitFlags flags = hitFlags;
        PxQueryHitType::Enum type = PreFilter(filterData, filterCall, shape, actor, flags);
        if (type == PxQueryHitType::eNONE)
            return true;
        PxRaycastHit hit;
        if (PxGeometryQuery::raycast(origin, unitDir, shape, pose, reach, flags, 1, &hit) == 0)
            return true;
        hit.actor = &actor;
        if (filterCall != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER) != 0)
            type = filterCall->postFilter(filterData.data, hit);
        if (type == PxQueryHitType::eBLOCK)
        {
            hitCall.block = hit;
            hitCall.hasBlock = true;
            reach = hit.distance;
            return (filterData.flags & PxQueryFlag::eANY_HIT) == 0;
        }
        if (type == PxQueryHitType::eTOUCH && hitCall.maxNbTouches > 0)
        {
            touched = true;
            hitCall.touches[hitCall.nbTouches++] = hit;
            if (hitCall.nbTouches == hitCall.maxNbTouches)
                return FlushTouches(hitCall);
        }
        return true;
    });
    // Touches beyond the closest block are behind it.
    if (hitCall.hasBlock)
    {
        PxU32 kept = 0;
        for (PxU32 i = 0; i < hitCall.nbTouches; ++i)
            if (hitCall.touches[i].distance <= reach)
                hitCall.touches[kept++] = hitCall.touches[i];
        hitCall.nbTouches = kept;
    }
    FlushTouches(hitCall);
    return hitCall.hasBlock || touched;
}

bool PxScene::overlap(const PxBoxGeometry& box, const PxTransform& pose, PxOverlapCallback& hitCall,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    if (!box.isValid() || !pose.isFinite())
        return false;
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(box, pose, 1.0f);
    bool touched = false;
    ForEachQueryShape(m_Actors, filterData.flags, [&](PxRigidActor& actor, PxShape& shape, const PxTransform& shapePose) {
        PxHitFlags flags = 0;
        PxQueryHitType::Enum type = PreFilter(filterData, filterCall, shape, actor, flags);
        if (type == PxQueryHitType::eNONE ||
            !PxGeometryQuery::boundsOverlap(bounds, PxGeometryQuery::getWorldBounds(shape, shapePose, 1.0f)))
            return true;
        PxOverlapHit hit;
        hit.actor = &actor;
        hit.shape = &shape;
        if (filterCall != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER) != 0)
            type = filterCall->postFilter(filterData.data, hit);
        if (type == PxQueryHitType::eBLOCK)
        {
            hitCall.block = hit;
            hitCall.hasBlock = true;
            return (filterData.flags & PxQueryFlag::eANY_HIT) == 0;
        }
        if (type == PxQueryHitType::eTOUCH && hitCall.maxNbTouches > 0)
        {
            touched = true;
            hitCall.touches[hitCall.nbTouches++] = hit;
            if (hitCall.nbTouches == hitCall.maxNbTouches)
                return FlushTouches(hitCall);
        }
        return true;
    });
    FlushTouches(hitCall);
    return hitCall.hasBlock || touched;
}
} // namespace physkit
