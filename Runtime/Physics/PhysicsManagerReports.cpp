// The kit's contact and trigger reports: recorded during the step's fetch, the live trigger pairs
// kept between steps, and the messages sent after the pose write-back.
#include <algorithm>

#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/DisallowDestroyImmediateScope.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
const uint32_t kTouchFound = physkit::PxPairFlag::eNOTIFY_TOUCH_FOUND;
const uint32_t kTouchPersists = physkit::PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
const uint32_t kTouchLost = physkit::PxPairFlag::eNOTIFY_TOUCH_LOST;
const uint32_t kWantsTriggerStay = 0x200;
const physkit::PxU32 kMaxContactsPerPair = 16;

Collider* OwnerOf(const physkit::PxShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Rigidbody* BodyOf(const physkit::PxRigidActor* actor)
{
    return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

bool WantsTriggerStay(const Collider& collider)
{
    return ((GameObjectMessageMaskOf(&collider) | GameObjectMessageMaskOf(collider.GetRigidbody())) & kWantsTriggerStay) != 0;
}

void SendTo(Tovra::Component* receiver, const MessageIdentifier& message, MessageData& data)
{
    if (receiver != nullptr && receiver->GetGameObjectPtr() != nullptr)
        receiver->GetGameObject().DispatchMessage(message, data);
}

void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    MessageData withOther, withTrigger;
    withOther.SetObject(&other, Collider::kClassID);
    withTrigger.SetObject(&trigger, Collider::kClassID);
    SendTo(&trigger, message, withOther);
    Rigidbody* otherBody = other.GetRigidbody();
    SendTo(otherBody != nullptr ? static_cast<Tovra::Component*>(otherBody) : &other, message, withTrigger);
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendTo(&other, message, withTrigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendTo(triggerBody, message, withOther);
}

void SendCollisionMessage(Collision& collision, const MessageIdentifier& message)
{
    MessageData data;
    data.SetRecord(&collision, kMessageParameterCollision);
    collision.reversed = 0;
    SendTo(collision.rigidbodyA != nullptr ? static_cast<Tovra::Component*>(collision.rigidbodyA) : collision.colliderA,
           message, data);
    collision.reversed = 1;
    SendTo(collision.rigidbodyB != nullptr ? static_cast<Tovra::Component*>(collision.rigidbodyB) : collision.colliderB,
           message, data);
}
} // namespace

void PhysicsManager::onTrigger(physkit::PxTriggerPair* pairs, physkit::PxU32 count)
{
    for (physkit::PxU32 i = 0; i < count; ++i)
    {
        const physkit::PxTriggerPair& pair = pairs[i];
        const uint16_t removedShapes =
            physkit::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physkit::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
        TriggerEvent event{uint32_t(pair.status), nullptr, nullptr};
        if ((pair.flags & removedShapes) == 0)
        {
            event.trigger = OwnerOf(pair.triggerShape);
            event.other = OwnerOf(pair.otherShape);
        }
        else
        {
            // A removed shape's owner may be gone: only a live pair entry still names the colliders.
            const TriggerPairKey key(pair.triggerShape, pair.otherShape);
            TriggerPairEntry entry;
            if (!MarkTriggerPairRemoved(m_StayTriggerPairs, m_RemovedStayKeys, key, &entry) &&
                !MarkTriggerPairRemoved(m_SilentTriggerPairs, m_RemovedSilentKeys, key, &entry))
                continue;
            event.trigger = entry.trigger;
            event.other = entry.other;
        }
        m_TriggerEvents.push_back(event);
    }
}

void PhysicsManager::onContact(const physkit::PxContactPairHeader& header, const physkit::PxContactPair* pairs,
                               physkit::PxU32 count)
{
    const uint16_t removedActors =
        physkit::PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | physkit::PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
    if ((header.flags & removedActors) != 0)
        return;
    const uint16_t removedShapes =
        physkit::PxContactPairFlag::eREMOVED_SHAPE_0 | physkit::PxContactPairFlag::eREMOVED_SHAPE_1;
    for (physkit::PxU32 i = 0; i < count; ++i)
    {
        const physkit::PxContactPair& pair = pairs[i];
        if ((pair.flags & removedShapes) != 0)
            continue;
        // A body meeting a static collider is side A, whichever way round the kit names the pair.
        const int a = BodyOf(header.actors[0]) == nullptr && BodyOf(header.actors[1]) != nullptr ? 1 : 0;
        const int b = 1 - a;
        const float towardsA = a == 0 ? 1.0f : -1.0f;
        Collision& collision = m_Collisions.emplace_back();
        collision.events = pair.events & (kTouchFound | kTouchPersists | kTouchLost);
        collision.rigidbodyA = BodyOf(header.actors[a]);
        collision.rigidbodyB = BodyOf(header.actors[b]);
        collision.colliderA = OwnerOf(pair.shapes[a]);
        collision.colliderB = OwnerOf(pair.shapes[b]);
        // The velocities the actors met with: after the step the solver has already parted them.
        collision.relativeVelocity = FromPx(header.preSolverVelocities[a]) - FromPx(header.preSolverVelocities[b]);
        physkit::PxContactPairPoint points[kMaxContactsPerPair];
        const physkit::PxU32 extracted = pair.extractContacts(points, kMaxContactsPerPair);
        const bool impulses = (pair.flags & physkit::PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
        for (physkit::PxU32 c = 0; c < extracted; ++c)
        {
            ContactPoint point;
            point.thisCollider = collision.colliderA;
            point.otherCollider = collision.colliderB;
            point.point = FromPx(points[c].position);
            point.normal = FromPx(points[c].normal) * towardsA;
            collision.contacts.push_back(point);
            if (impulses)
                collision.impulse += FromPx(points[c].impulse) * towardsA;
        }
    }
}

bool PhysicsManager::MarkTriggerPairRemoved(TriggerPairMap& map, dynamic_array<TriggerPairKey>& removed,
                                            const TriggerPairKey& key, TriggerPairEntry* found)
{
    TriggerPairMap::iterator it = map.find(key);
    if (it == map.end() || it->second.removed)
        return false;
    it->second.removed = true;
    removed.push_back(key);
    if (found != nullptr)
        *found = it->second;
    return true;
}

void PhysicsManager::DispatchReports()
{
    DisallowDestroyImmediateScope scope;
    DispatchTriggerEvents();
    DispatchTriggerStays();
    DispatchCollisions();
}

void PhysicsManager::DispatchTriggerEvents()
{
    // Handlers never add events (the kit reports only during the fetch), so indices stay valid.
    for (size_t i = 0; i < m_TriggerEvents.size(); ++i)
    {
        const TriggerEvent event = m_TriggerEvents[i];
        if (event.trigger == nullptr || event.other == nullptr || event.trigger->GetShape() == nullptr ||
            event.other->GetShape() == nullptr)
            continue;
        const TriggerPairKey key(event.trigger->GetShape(), event.other->GetShape());
        if (event.status == kTouchLost)
        {
            SendTriggerMessage(*event.trigger, *event.other, kTriggerExit);
            MarkTriggerPairRemoved(m_StayTriggerPairs, m_RemovedStayKeys, key, nullptr);
            MarkTriggerPairRemoved(m_SilentTriggerPairs, m_RemovedSilentKeys, key, nullptr);
        }
        else if (event.status == kTouchFound)
        {
            SendTriggerMessage(*event.trigger, *event.other, kTriggerEnter);
            // The handler may have disabled either side: a pair without its shapes is not kept.
            if (event.trigger->GetShape() != key.first || event.other->GetShape() != key.second)
                continue;
            const bool stays = WantsTriggerStay(*event.trigger) || WantsTriggerStay(*event.other);
            TriggerPairEntry& entry = (stays ? m_StayTriggerPairs : m_SilentTriggerPairs)[key];
            entry = TriggerPairEntry{false, event.trigger, event.other};
        }
    }
    m_TriggerEvents.clear();
}

void PhysicsManager::DispatchTriggerStays()
{
    for (TriggerPairMap::value_type& pair : m_StayTriggerPairs)
    {
        TriggerPairEntry& entry = pair.second;
        if (entry.removed)
            continue;
        if (entry.trigger->GetShape() != pair.first.first || entry.other->GetShape() != pair.first.second)
        {
            entry.removed = true;
            m_RemovedStayKeys.push_back(pair.first);
            continue;
        }
        SendTriggerMessage(*entry.trigger, *entry.other, kTriggerStay);
    }
}

void PhysicsManager::DispatchCollisions()
{
    for (Collision& collision : m_Collisions)
    {
        if ((collision.events & kTouchFound) != 0)
            SendCollisionMessage(collision, kCollisionEnter);
        if ((collision.events & kTouchLost) != 0)
            SendCollisionMessage(collision, kCollisionExit);
        if ((collision.events & kTouchPersists) != 0)
            SendCollisionMessage(collision, kCollisionStay);
    }
    m_Collisions.clear();
}

void PhysicsManager::PurgeRemovedTriggerPairs()
{
    auto purge = [](TriggerPairMap& map, dynamic_array<TriggerPairKey>& removed) {
        for (const TriggerPairKey& key : removed)
        {
            TriggerPairMap::iterator it = map.find(key);
            if (it != map.end() && it->second.removed)
                map.erase(it);
        }
        removed.clear();
    };
    purge(m_StayTriggerPairs, m_RemovedStayKeys);
    purge(m_SilentTriggerPairs, m_RemovedSilentKeys);
}

void PhysicsManager::MoveColliderTriggerPairsToStayMap(const Collider& collider)
{
    for (const TriggerPairMap::value_type& pair : m_SilentTriggerPairs)
        if (!pair.second.removed && (pair.second.trigger == &collider || pair.second.other == &collider))
            m_StayTriggerPairs[pair.first] = pair.second;
}

void PhysicsManager::MoveRigidbodyTriggerPairsToStayMap(const Rigidbody& body)
{
    for (const TriggerPairMap::value_type& pair : m_SilentTriggerPairs)
        if (!pair.second.removed &&
            (pair.second.trigger->GetRigidbody() == &body || pair.second.other->GetRigidbody() == &body))
            m_StayTriggerPairs[pair.first] = pair.second;
}

template <class Names>
void PhysicsManager::RemoveTriggerPairsNaming(Names names)
{
    auto mark = [&names](TriggerPairMap& map, dynamic_array<TriggerPairKey>& removed) {
        for (TriggerPairMap::value_type& pair : map)
        {
            if (pair.second.removed || !(names(*pair.second.trigger) || names(*pair.second.other)))
                continue;
            pair.second.removed = true;
            removed.push_back(pair.first);
        }
    };
    mark(m_StayTriggerPairs, m_RemovedStayKeys);
    mark(m_SilentTriggerPairs, m_RemovedSilentKeys);
}

void PhysicsManager::RemoveColliderTriggerPairs(const Collider& collider)
{
    RemoveTriggerPairsNaming([&collider](const Collider& c) { return &c == &collider; });
}

void PhysicsManager::RemoveRigidbodyTriggerPairs(const Rigidbody& body)
{
    RemoveTriggerPairsNaming([&body](const Collider& c) { return c.GetRigidbody() == &body; });
}

void PhysicsManager::ClearTriggerPairs()
{
    m_StayTriggerPairs.clear();
    m_SilentTriggerPairs.clear();
    m_RemovedStayKeys.clear();
    m_RemovedSilentKeys.clear();
}
