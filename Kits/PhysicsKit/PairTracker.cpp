#include "Kits/PhysicsKit/PairTracker.h"

#include <algorithm>
#include <functional>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/BulletFieldAddresses.h"
#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit
{
PxU32 PxContactPair::extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const
{
    const PxU32 count = std::min(contactCount, bufferSize);
    std::copy(contacts, contacts + count, buffer);
    return count;
}
} // namespace physkit

namespace physkit::detail
{
namespace
{
uint64_t PairKeyOf(const PxShape& a, const PxShape& b)
{
    const PxU32 low = std::min(a.getId(), b.getId());
    const PxU32 high = std::max(a.getId(), b.getId());
    return uint64_t(low) << 32 | high;
}

PxFilterObjectAttributes AttributesOf(const PxShape& shape)
{
    return shape.isTrigger() ? PxFilterObjectAttributes(PxFilterObjectFlag::eTRIGGER) : 0;
}

void Wake(PxRigidActor* actor)
{
    if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
        static_cast<PxRigidDynamic*>(actor)->wakeUp();
}

bool ActorIsAwake(const PxRigidActor* actor)
{
    return actor->isSimulated() && actor->getBody()->isActive();
}

// The update walks every manifold, scattered through the library's pool, and waits on memory
// more than it computes. Each manifold is a chain of loads (its end, its objects, their
// collision shapes, the kit shapes), so the chain is asked for in stages: the line at a
// manifold's end (its two objects and its point count) and the pair met at its index last step
// this many manifolds ahead, each later link from the one fetched a stage before.
constexpr int kManifoldsAhead = 12;
constexpr int kObjectsAhead = 8;
constexpr int kShapesAhead = 4;

void PrefetchManifoldEnd(const btPersistentManifold& manifold)
{
    __builtin_prefetch(reinterpret_cast<const char*>(&manifold) + sizeof(btPersistentManifold) - 48);
}

// A pair sits in a node of the map and may straddle two lines.
void PrefetchPair(const ShapePair& pair)
{
    __builtin_prefetch(&pair);
    __builtin_prefetch(reinterpret_cast<const char*>(&pair) + sizeof(ShapePair) - 1);
}

// The two objects' collision shape links and the first point's distance.
void PrefetchManifoldObjects(const btPersistentManifold& manifold)
{
    __builtin_prefetch(CollisionObjectFields::shapeLink(*manifold.getBody0()));
    __builtin_prefetch(CollisionObjectFields::shapeLink(*manifold.getBody1()));
    if (manifold.getNumContacts() != 0)
        __builtin_prefetch(&manifold.getContactPoint(0).m_distance1);
}

// The collision shapes' links to their kit shapes, and the kit shapes of the pair met at the
// manifold's index last step (their contact offsets).
void PrefetchManifoldShapes(const btPersistentManifold& manifold, const ShapePair* cached)
{
    if (const btCollisionShape* shape = manifold.getBody0()->getCollisionShape())
        __builtin_prefetch(CollisionShapeFields::userLink(*shape));
    if (const btCollisionShape* shape = manifold.getBody1()->getCollisionShape())
        __builtin_prefetch(CollisionShapeFields::userLink(*shape));
    if (cached != nullptr)
    {
        __builtin_prefetch(cached->shapes[0]->contactOffsetAddress());
        __builtin_prefetch(cached->shapes[1]->contactOffsetAddress());
    }
}

const PxPairFlags kTouchEvents =
    PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST;

// Triggers see overlap; solid shapes touch within their contact offsets.
PxReal ContactReach(const ShapePair& pair)
{
    return pair.trigger ? 0.0f : pair.shapes[0]->getContactOffset() + pair.shapes[1]->getContactOffset();
}
} // namespace

ShapePair& PairTracker::getPair(PxShape& a, PxShape& b)
{
    const Key key = PairKeyOf(a, b);
    auto found = m_Pairs.find(key);
    if (found != m_Pairs.end())
        return found->second;
    ShapePair& pair = m_Pairs[key];
    pair.shapes[0] = a.getId() < b.getId() ? &a : &b;
    pair.shapes[1] = a.getId() < b.getId() ? &b : &a;
    filter(pair);
    return pair;
}

bool PairTracker::wantsContact(PxShape& a, PxShape& b)
{
    const ShapePair& pair = getPair(a, b);
    return !pair.suppressed && pair.flags != 0;
}

void PairTracker::filter(ShapePair& pair)
{
    PxShape& a = *pair.shapes[0];
    PxShape& b = *pair.shapes[1];
    PxPairFlags flags = 0;
    PxSimulationFilterShader shader = m_Scene->getFilterShader();
    const PxFilterFlags verdict = shader(AttributesOf(a), a.getSimulationFilterData(), AttributesOf(b),
                                         b.getSimulationFilterData(), flags, nullptr, 0);
    pair.suppressed = (verdict & PxFilterFlag::eSUPPRESS) != 0;
    pair.flags = pair.suppressed ? 0 : flags;
    pair.trigger = a.isTrigger() || b.isTrigger();
}

bool PairTracker::objectsOverlap(const ShapePair& pair, btOverlappingPairCache& pairCache)
{
    btBroadphaseProxy* proxy0 = pair.shapes[0]->getCollisionObject()->getBroadphaseHandle();
    btBroadphaseProxy* proxy1 = pair.shapes[1]->getCollisionObject()->getBroadphaseHandle();
    return proxy0 != nullptr && proxy1 != nullptr && pairCache.findPair(proxy0, proxy1) != nullptr;
}

bool PairTracker::isAwake(const ShapePair& pair) const
{
    return ActorIsAwake(pair.shapes[0]->getActor()) || ActorIsAwake(pair.shapes[1]->getActor());
}

ShapePair* PairTracker::pairOfManifold(PxU32 slot, const btPersistentManifold& manifold, PxShape& a, PxShape& b)
{
    if (slot >= m_ManifoldPairs.size())
        m_ManifoldPairs.resize(slot + 1);
    ManifoldPair& cached = m_ManifoldPairs[slot];
    // A manifold's memory is used again for other pairs: the shapes say whether it is the same.
    if (cached.manifold == &manifold && cached.pair != nullptr &&
        ((cached.pair->shapes[0] == &a && cached.pair->shapes[1] == &b) ||
         (cached.pair->shapes[0] == &b && cached.pair->shapes[1] == &a)))
        return cached.pair;
    forgetSlot(slot);
    auto found = m_Pairs.find(PairKeyOf(a, b));
    if (found == m_Pairs.end())
        return nullptr;
    ShapePair& pair = found->second;
    if (pair.manifoldSlot != kNoManifoldSlot)
        forgetSlot(pair.manifoldSlot);
    cached.manifold = &manifold;
    cached.pair = &pair;
    pair.manifoldSlot = slot;
    return &pair;
}

void PairTracker::forgetSlot(PxU32 slot)
{
    ManifoldPair& cached = m_ManifoldPairs[slot];
    if (cached.pair != nullptr)
        cached.pair->manifoldSlot = kNoManifoldSlot;
    cached = ManifoldPair();
}

PairTracker::PairMap::iterator PairTracker::erasePair(PairMap::iterator pair)
{
    if (pair->second.manifoldSlot != kNoManifoldSlot)
        forgetSlot(pair->second.manifoldSlot);
    return m_Pairs.erase(pair);
}

void PairTracker::touch(ShapePair& pair, const PxShape& shape0, const btManifoldPoint& point)
{
    pair.touchingNow = true;
    if ((pair.flags & PxPairFlag::eNOTIFY_CONTACT_POINTS) == 0)
        return;
    // The normal points from the pair's second shape towards its first.
    const bool straight = pair.shapes[0] == &shape0;
    TouchPoint touch;
    touch.pair = &pair;
    touch.point.normal = FromBullet(straight ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
    touch.point.position = FromBullet(straight ? point.m_positionWorldOnB : point.m_positionWorldOnA);
    touch.point.separation = point.getDistance();
    touch.point.impulse = touch.point.normal * point.getAppliedImpulse();
    m_TouchPoints.push_back(touch);
}

void PairTracker::beginStep()
{
    m_InStep = true;
}

void PairTracker::objectsParted(const btCollisionObject& a, const btCollisionObject& b)
{
    if (m_PartedUnknown)
        return;
    PxShape* shapeA = m_InStep ? KitShapeOf(a.getCollisionShape()) : nullptr;
    PxShape* shapeB = m_InStep ? KitShapeOf(b.getCollisionShape()) : nullptr;
    if (shapeA == nullptr || shapeB == nullptr)
        m_PartedUnknown = true;
    else
        m_PartedKeys.push_back(PairKeyOf(*shapeA, *shapeB));
}

bool PairTracker::commitWithoutReports(size_t seenPairs, btOverlappingPairCache& pairCache, PxU32 manifoldCount)
{
    if (m_PartedUnknown)
        return false;
    m_PartedPairs.clear();
    for (Key key : m_PartedKeys)
    {
        auto found = m_Pairs.find(key);
        if (found == m_Pairs.end() || found->second.overlapSeen)
            continue;
        if ((found->second.flags & kTouchEvents) != 0)
            return false;
        m_PartedPairs.push_back(found);
    }
    std::sort(m_PartedPairs.begin(), m_PartedPairs.end(), [](PairMap::iterator a, PairMap::iterator b) {
        return std::less<>()(&a->second, &b->second);
    });
    m_PartedPairs.erase(std::unique(m_PartedPairs.begin(), m_PartedPairs.end()), m_PartedPairs.end());
    if (seenPairs + m_PartedPairs.size() != m_Pairs.size())
        return false;

    // No pair reports: each takes this step's touch, the met ones found through the manifolds'
    // slots, and a parted one no longer near ends, as the walk of the map would have had it.
    const size_t slots = std::min(size_t(manifoldCount), m_ManifoldPairs.size());
    for (size_t i = 0; i < slots; ++i)
    {
        if (i + kManifoldsAhead < slots && m_ManifoldPairs[i + kManifoldsAhead].pair != nullptr)
            PrefetchPair(*m_ManifoldPairs[i + kManifoldsAhead].pair);
        ShapePair* pair = m_ManifoldPairs[i].pair;
        if (pair == nullptr || !pair->overlapSeen)
            continue;
        pair->touching = pair->touchingNow;
        pair->touchingNow = false;
        pair->touchCount = 0;
        pair->overlapSeen = false;
    }
    // Erasing one pair leaves the others' iterators valid.
    for (PairMap::iterator parted : m_PartedPairs)
    {
        ShapePair& pair = parted->second;
        pair.touching = false;
        pair.touchingNow = false;
        pair.touchCount = 0;
        if (!objectsOverlap(pair, pairCache))
            erasePair(parted);
    }
    m_InStep = false;
    m_PartedKeys.clear();
    return true;
}

void PairTracker::update(btCollisionDispatcher& dispatcher, btOverlappingPairCache& pairCache)
{
    // The pairs met through a manifold of their own two objects, and whether one of them reports.
    size_t seenPairs = 0;
    bool seenPairsReport = false;
    m_TouchPoints.clear();
    const int manifoldCount = dispatcher.getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const int ahead = i + kManifoldsAhead;
        if (ahead < manifoldCount)
        {
            PrefetchManifoldEnd(*manifolds[ahead]);
            if (PxU32(ahead) < m_ManifoldPairs.size() && m_ManifoldPairs[ahead].pair != nullptr)
                PrefetchPair(*m_ManifoldPairs[ahead].pair);
        }
        if (i + kObjectsAhead < manifoldCount)
            PrefetchManifoldObjects(*manifolds[i + kObjectsAhead]);
        if (const int near = i + kShapesAhead; near < manifoldCount)
            PrefetchManifoldShapes(*manifolds[near],
                                   PxU32(near) < m_ManifoldPairs.size() ? m_ManifoldPairs[near].pair : nullptr);
        const btPersistentManifold& manifold = *manifolds[i];
        const int pointCount = manifold.getNumContacts();
        // An object with a shape of its own (a trigger, a body of one shape) gives each point that
        // shape; a compound's points name their child.
        PxShape* const own0 = KitShapeOf(manifold.getBody0()->getCollisionShape());
        PxShape* const own1 = KitShapeOf(manifold.getBody1()->getCollisionShape());
        if (own0 != nullptr && own1 != nullptr)
        {
            // One pair for the whole manifold, found where it was last step. A manifold lives only
            // while the library keeps its two objects' pair, so the pair's objects overlap.
            ShapePair* pair = pairOfManifold(PxU32(i), manifold, *own0, *own1);
            if (pair == nullptr)
                continue;
            if (!pair->overlapSeen)
            {
                ++seenPairs;
                seenPairsReport |= (pair->flags & kTouchEvents) != 0;
            }
            pair->overlapSeen = true;
            if (pair->suppressed || pointCount == 0)
                continue;
            const PxReal reach = ContactReach(*pair);
            for (int c = 0; c < pointCount; ++c)
            {
                const btManifoldPoint& point = manifold.getContactPoint(c);
                if (point.getDistance() > reach)
                    continue;
                touch(*pair, *own0, point);
                // The rest of the points add nothing to a pair that takes no points.
                if ((pair->flags & PxPairFlag::eNOTIFY_CONTACT_POINTS) == 0)
                    break;
            }
            continue;
        }
        // The points of one manifold mostly share their shapes: the pair is looked up again only
        // when they change.
        PxShape* lastShapes[2] = {nullptr, nullptr};
        ShapePair* lastPair = nullptr;
        PxReal reach = 0;
        for (int c = 0; c < pointCount; ++c)
        {
            const btManifoldPoint& point = manifold.getContactPoint(c);
            PxShape* shape0 = own0 != nullptr ? own0 : ShapeOfChild(*manifold.getBody0(), point.m_index0);
            PxShape* shape1 = own1 != nullptr ? own1 : ShapeOfChild(*manifold.getBody1(), point.m_index1);
            if (shape0 == nullptr || shape1 == nullptr)
                continue;
            if (shape0 != lastShapes[0] || shape1 != lastShapes[1])
            {
                auto found = m_Pairs.find(PairKeyOf(*shape0, *shape1));
                lastShapes[0] = shape0;
                lastShapes[1] = shape1;
                lastPair = found != m_Pairs.end() && !found->second.suppressed ? &found->second : nullptr;
                if (lastPair != nullptr)
                    reach = ContactReach(*lastPair);
            }
            if (lastPair != nullptr && point.getDistance() <= reach)
                touch(*lastPair, *shape0, point);
        }
    }
    // Each pair's points together, in the order they were found.
    if (!m_TouchPoints.empty())
        std::stable_sort(m_TouchPoints.begin(), m_TouchPoints.end(),
                         [](const TouchPoint& a, const TouchPoint& b) { return std::less<>()(a.pair, b.pair); });
    for (size_t i = 0; i < m_TouchPoints.size(); ++i)
    {
        ShapePair& pair = *m_TouchPoints[i].pair;
        if (pair.touchCount++ == 0)
            pair.firstTouch = PxU32(i);
    }

    if (!seenPairsReport && commitWithoutReports(seenPairs, pairCache, PxU32(manifoldCount)))
        return;
    m_InStep = false;
    m_PartedUnknown = false;
    m_PartedKeys.clear();
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        ShapePair& pair = it->second;
        const bool now = pair.touchingNow;
        const bool before = pair.touching;
        pair.touching = now;
        pair.touchingNow = false;
        // Whether a body of the pair is awake matters only to a pair that wants to hear it persist.
        if ((pair.flags & kTouchEvents) != 0)
        {
            PxPairFlags events = 0;
            if (now && !before)
                events = PxPairFlag::eNOTIFY_TOUCH_FOUND;
            else if (now && before && (pair.flags & PxPairFlag::eNOTIFY_TOUCH_PERSISTS) != 0 && isAwake(pair))
                events = PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
            else if (!now && before)
                events = PxPairFlag::eNOTIFY_TOUCH_LOST;
            events &= pair.flags;
            if (events != 0)
            {
                const size_t first = pair.firstTouch;
                const size_t end = first + pair.touchCount;
                m_PairContacts.clear();
                for (size_t i = first; i < end && m_PairContacts.size() < kMaxContactsPerPair; ++i)
                    m_PairContacts.push_back(m_TouchPoints[i].point);
                report(pair, events, 0, 0, m_PairContacts.data(), PxU32(m_PairContacts.size()));
            }
        }
        pair.touchCount = 0;
        const bool overlapSeen = pair.overlapSeen;
        pair.overlapSeen = false;
        // A pair whose objects no longer overlap is asked again when they do.
        if (!now && !overlapSeen && !objectsOverlap(pair, pairCache))
            it = erasePair(it);
        else
            ++it;
    }
}

void PairTracker::report(ShapePair& pair, PxPairFlags events, PxU16 removedShapes, PxU16 removedActors,
                         const PxContactPairPoint* contacts, PxU32 contactCount)
{
    if (pair.trigger)
    {
        const int trigger = pair.shapes[0]->isTrigger() ? 0 : 1;
        PxTriggerPair triggerPair;
        triggerPair.triggerShape = pair.shapes[trigger];
        triggerPair.triggerActor = pair.shapes[trigger]->getActor();
        triggerPair.otherShape = pair.shapes[1 - trigger];
        triggerPair.otherActor = pair.shapes[1 - trigger]->getActor();
        if (removedShapes & (1 << trigger))
            triggerPair.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
        if (removedShapes & (1 << (1 - trigger)))
            triggerPair.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
        for (PxPairFlag::Enum status : {PxPairFlag::eNOTIFY_TOUCH_FOUND, PxPairFlag::eNOTIFY_TOUCH_LOST})
        {
            if (events & status)
            {
                triggerPair.status = status;
                m_TriggerReports.push_back(triggerPair);
            }
        }
        return;
    }
    ContactReport contact;
    contact.header.actors[0] = pair.shapes[0]->getActor();
    contact.header.actors[1] = pair.shapes[1]->getActor();
    contact.header.flags = removedActors;
    for (int side = 0; side < 2; ++side)
    {
        const PxRigidActor* actor = contact.header.actors[side];
        if (actor != nullptr && actor->getType() == PxActorType::eRIGID_DYNAMIC)
            contact.header.preSolverVelocities[side] = static_cast<const PxRigidDynamic*>(actor)->getStepStartVelocity();
    }
    contact.pair.shapes[0] = pair.shapes[0];
    contact.pair.shapes[1] = pair.shapes[1];
    contact.pair.flags = removedShapes | (contactCount ? PxU16(PxContactPairFlag::eINTERNAL_HAS_IMPULSES) : 0);
    contact.pair.events = events;
    contact.pair.contactCount = contactCount;
    contact.firstContact = PxU32(m_ReportContacts.size());
    m_ReportContacts.insert(m_ReportContacts.end(), contacts, contacts + contactCount);
    m_ContactReports.push_back(contact);
}

void PairTracker::removeShape(PxShape& shape, bool actorRemoved, bool wakeOthers)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        ShapePair& pair = it->second;
        const int side = pair.shapes[0] == &shape ? 0 : (pair.shapes[1] == &shape ? 1 : -1);
        if (side < 0)
        {
            ++it;
            continue;
        }
        if (pair.touching)
        {
            const PxU16 removed = PxU16(1 << side);
            const PxPairFlags events = pair.flags & PxPairFlag::eNOTIFY_TOUCH_LOST;
            if (events != 0)
                report(pair, events, removed, actorRemoved ? removed : 0, nullptr, 0);
            if (wakeOthers)
                Wake(pair.shapes[1 - side]->getActor());
        }
        it = erasePair(it);
    }
}

void PairTracker::refilterShape(PxShape& shape)
{
    for (auto& [key, pair] : m_Pairs)
    {
        if (pair.shapes[0] != &shape && pair.shapes[1] != &shape)
            continue;
        const PxPairFlags before = pair.flags;
        filter(pair);
        if (pair.suppressed && pair.touching)
        {
            pair.touching = false;
            if (before & PxPairFlag::eNOTIFY_TOUCH_LOST)
            {
                pair.flags = before;
                report(pair, PxPairFlag::eNOTIFY_TOUCH_LOST, 0, 0, nullptr, 0);
                pair.flags = 0;
            }
        }
    }
}

void PairTracker::wakeTouching(PxShape& shape)
{
    Wake(shape.getActor());
    for (auto& [key, pair] : m_Pairs)
    {
        if (pair.touching && (pair.shapes[0] == &shape || pair.shapes[1] == &shape))
            Wake(pair.shapes[pair.shapes[0] == &shape ? 1 : 0]->getActor());
    }
}

void PairTracker::deliver(PxSimulationEventCallback* callback)
{
    if (callback != nullptr)
    {
        if (!m_TriggerReports.empty())
            callback->onTrigger(m_TriggerReports.data(), PxU32(m_TriggerReports.size()));
        for (ContactReport& contact : m_ContactReports)
        {
            contact.pair.contacts = m_ReportContacts.data() + contact.firstContact;
            callback->onContact(contact.header, &contact.pair, 1);
        }
    }
    m_TriggerReports.clear();
    m_ContactReports.clear();
    m_ReportContacts.clear();
}
} // namespace physkit::detail
