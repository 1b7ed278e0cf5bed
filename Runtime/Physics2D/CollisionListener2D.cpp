#include "Runtime/Physics2D/CollisionListener2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
Collider2D* ColliderOfFixture(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

bool IsLive(const Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && collider.GetEnabled();
}

bool IsBodyAwake(const Rigidbody2DBase* rigidbody)
{
    return rigidbody != nullptr && rigidbody->GetBody() != nullptr && rigidbody->GetBody()->IsAwake();
}

Vector2f ToVector(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

const MessageIdentifier& MessageFor(bool trigger, int state)
{
    if (trigger)
        return state == ContactRecord2D::kEnter  ? kTriggerEnter2D
               : state == ContactRecord2D::kExit ? kTriggerExit2D
                                                 : kTriggerStay2D;
    return state == ContactRecord2D::kEnter  ? kCollisionEnter2D
           : state == ContactRecord2D::kExit ? kCollisionExit2D
                                             : kCollisionStay2D;
}

GameObject* GameObjectOf(const Component* component)
{
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// Whether dispatching the message to the game object would reach a handler of any of its components.
bool GameObjectHandles(const GameObject* gameObject, const MessageHandlerRegistry& registry, int messageID)
{
    if (gameObject == nullptr)
        return false;
    for (const ComponentPair& pair : gameObject->GetComponentContainer())
        if (pair.component != nullptr && registry.HasMessage(pair.classID, messageID))
            return true;
    return false;
}

// One side's recipients: the rigidbody's game object and the collider's.
bool SideHandles(const Rigidbody2DBase* rigidbody, const Collider2D* collider, const MessageHandlerRegistry& registry,
                 int messageID)
{
    GameObject* body = GameObjectOf(rigidbody);
    GameObject* own = GameObjectOf(collider);
    return GameObjectHandles(body, registry, messageID) ||
           (own != body && GameObjectHandles(own, registry, messageID));
}
} // namespace

CollisionListener2D::CollisionListener2D()
{
    // No collider lies at address 0 or 1.
    m_Index.set_empty_key(PairKey(nullptr, nullptr));
    m_Index.set_deleted_key(PairKey(nullptr, reinterpret_cast<const Collider2D*>(uintptr_t(1))));
}

CollisionListener2D::PairKey CollisionListener2D::KeyOf(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() < b->GetInstanceID() ? PairKey(a, b) : PairKey(b, a);
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    const PairKey key = KeyOf(a, b);
    ContactRecord2D* found = FindRecord(key);
    if (found == nullptr)
    {
        m_Index[key] = uint32_t(m_Contacts.size());
        m_Contacts.emplace_back();
        m_Keys.push_back(key);
        found = &m_Contacts.back();
    }
    ContactRecord2D& record = *found;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    if (record.state == ContactRecord2D::kEnter || record.state == ContactRecord2D::kStay)
    {
        ++record.touchingCount;
        return;
    }
    // A pair rebuilt while it touched goes on; any other starts a new touch.
    if (record.state == ContactRecord2D::kChanged)
        record.state = ContactRecord2D::kStay;
    else
    {
        record.state = ContactRecord2D::kEnter;
        record.reported = 0;
    }
    record.touchingCount = 1;
    record.rigidbodyA = a->GetAttachedRigidbody(false);
    record.rigidbodyB = b->GetAttachedRigidbody(false);
    record.colliderA = a;
    record.colliderB = b;
    record.side = 0;
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor() ? 1 : 0;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    // The library enables every contact again before it asks.
    if (IsEngineDisabled(*contact))
        contact->SetEnabled(false);
    ContactRecord2D* found = FindRecord(*contact);
    if (found == nullptr)
        return;
    ContactRecord2D& record = *found;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    if (record.state != ContactRecord2D::kEnter && record.state != ContactRecord2D::kStay &&
        record.state != ContactRecord2D::kChanged)
        return;

    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    record.pointCount = contact->GetManifold()->pointCount;
    // Another fixture pair of the two colliders may meet in the other order; the record keeps its own.
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    const bool reversed = ColliderOfFixture(fixtureA) != record.colliderA;
    record.normal = reversed ? -ToVector(world.normal) : ToVector(world.normal);
    for (int i = 0; i < b2_maxManifoldPoints; ++i)
    {
        record.points[i] = ToVector(world.points[i]);
        record.separations[i] = world.separations[i];
    }
    const b2Vec2 velocityA = fixtureA->GetBody()->GetLinearVelocityFromWorldPoint(world.points[0]);
    const b2Vec2 velocityB = fixtureB->GetBody()->GetLinearVelocityFromWorldPoint(world.points[0]);
    const Vector2f relative = ToVector(velocityB - velocityA);
    record.relativeVelocity = reversed ? -relative : relative;
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (!m_EngineDisabled.empty()) m_EngineDisabled.erase(contact);
    contact->SetEnabled(true);
    ContactRecord2D* found = FindRecord(*contact);
    if (found == nullptr)
        return;
    ContactRecord2D& record = *found;
    if (--record.touchingCount > 0)
        return;
    record.touchingCount = 0;
    if (!IsLive(*ColliderOfFixture(contact->GetFixtureA())) || !IsLive(*ColliderOfFixture(contact->GetFixtureB())))
        record.state = ContactRecord2D::kNone;
    else if (record.state != ContactRecord2D::kNone && record.state != ContactRecord2D::kChanged)
        record.state = record.reported != 0 ? ContactRecord2D::kExit : ContactRecord2D::kEnterExit;
}

void CollisionListener2D::ReportCollisions()
{
    m_PendingHeard = false;
    const MessageHandlerRegistry* registry = HasMessageHandlerRegistry() ? &GetMessageHandlerRegistry() : nullptr;
    for (size_t index = 0; index < m_Contacts.size();)
    {
        ContactRecord2D& record = m_Contacts[index];
        bool erase = true;
        // The colliders of a live pair exist; their bodies may have changed since the touch began.
        if (record.state != ContactRecord2D::kNone)
        {
            record.rigidbodyA = record.colliderA->GetAttachedRigidbody(false);
            record.rigidbodyB = record.colliderB->GetAttachedRigidbody(false);
        }
        switch (record.state)
        {
        case ContactRecord2D::kEnter:
            Pend(record, ContactRecord2D::kEnter, registry);
            record.reported = 1;
            record.state = ContactRecord2D::kStay;
            erase = false;
            break;
        case ContactRecord2D::kStay:
            if (IsBodyAwake(record.rigidbodyA) || IsBodyAwake(record.rigidbodyB))
                Pend(record, ContactRecord2D::kStay, registry);
            record.reported = 1;
            erase = false;
            break;
        case ContactRecord2D::kExit:
            Pend(record, ContactRecord2D::kExit, registry);
            break;
        case ContactRecord2D::kEnterExit:
            Pend(record, ContactRecord2D::kEnter, registry);
            Pend(record, ContactRecord2D::kExit, registry);
            break;
        case ContactRecord2D::kChanged:
            Pend(record, ContactRecord2D::kExit, registry);
            break;
        default:
            break;
        }
        // An erased record's place takes a record not walked yet.
        if (erase)
            EraseRecordAt(index);
        else
            ++index;
    }
    // Scripts may change colliders meanwhile; nothing adds to the list until it is done. The list
    // keeps its block for the next step: grown again from nothing, it was copied a dozen times a
    // step in a settled pile.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    for (size_t i = 0; i < m_Pending.size(); ++i)
        Deliver(m_Pending[i], settings);
    m_Pending.clear();
}

void CollisionListener2D::Pend(const ContactRecord2D& record, int state, const MessageHandlerRegistry* registry)
{
    // A report no recipient has a handler for is delivered to nobody as long as no handler has run
    // before its turn: until the first report someone hears, such reports are left out. After it,
    // every report is kept, since that handler may add a listening component.
    if (!m_PendingHeard)
    {
        const int messageID = MessageFor(record.trigger != 0, state).messageID;
        if (registry == nullptr || messageID < 0 ||
            (!SideHandles(record.rigidbodyA, record.colliderA, *registry, messageID) &&
             !SideHandles(record.rigidbodyB, record.colliderB, *registry, messageID)))
            return;
        m_PendingHeard = true;
    }
    m_Pending.push_back(record);
    m_Pending.back().state = state;
}

void CollisionListener2D::Deliver(ContactRecord2D& report, const Physics2DSettings* settings)
{
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    const MessageIdentifier& message = MessageFor(report.trigger != 0, report.state);
    // A collider on its body's GameObject hears each message once, through the body.
    Component* colliderA = report.colliderA;
    Component* colliderB = report.colliderB;
    struct Recipient
    {
        Component* component;
        bool sideA;
    };
    const Recipient recipients[] = {
        {report.rigidbodyA, true},
        {GameObjectOf(colliderA) != GameObjectOf(report.rigidbodyA) ? colliderA : nullptr, true},
        {report.rigidbodyB, false},
        {GameObjectOf(colliderB) != GameObjectOf(report.rigidbodyB) ? colliderB : nullptr, false},
    };
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && changeStops &&
            (report.state == ContactRecord2D::kNone || report.state == ContactRecord2D::kChanged))
            return;
        Component* recipient = recipients[i].component;
        if (recipient == nullptr)
            continue;
        MessageData data;
        if (report.trigger != 0)
            data.SetObject(recipients[i].sideA ? report.colliderB : report.colliderA, Collider2D::kClassID);
        else
            data.SetRecord(&report, kMessageParameterCollision2D);
        report.side = recipients[i].sideA ? 1 : 0;
        recipient->SendMessageToGameObject(message, data);
    }
}

void CollisionListener2D::SetColliderContactsState(const Collider2D& collider, ContactRecord2D::State state)
{
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        const bool names = m_Keys[i].first == &collider || m_Keys[i].second == &collider;
        if (names && m_Contacts[i].state != ContactRecord2D::kNone)
            m_Contacts[i].state = state;
    }
    for (ContactRecord2D& report : m_Pending)
        if (report.colliderA == &collider || report.colliderB == &collider)
            report.state = ContactRecord2D::kNone;
}

void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    for (size_t i = 0; i < m_Contacts.size();)
    {
        if (m_Keys[i].first == &collider || m_Keys[i].second == &collider)
            EraseRecordAt(i);
        else
            ++i;
    }
    for (ContactRecord2D& report : m_Pending)
        if (report.colliderA == &collider || report.colliderB == &collider)
            report.state = ContactRecord2D::kNone;
}

ContactRecord2D* CollisionListener2D::FindRecord(b2Contact& contact)
{
    Collider2D* a = ColliderOfFixture(contact.GetFixtureA());
    Collider2D* b = ColliderOfFixture(contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    return FindRecord(KeyOf(a, b));
}

ContactRecord2D* CollisionListener2D::FindRecord(const PairKey& key)
{
    auto found = m_Index.find(key);
    return found != m_Index.end() ? &m_Contacts[found->second] : nullptr;
}

void CollisionListener2D::EraseRecordAt(size_t index)
{
    m_Index.erase(m_Keys[index]);
    const size_t last = m_Contacts.size() - 1;
    if (index != last)
    {
        m_Contacts[index] = m_Contacts[last];
        m_Keys[index] = m_Keys[last];
        m_Index[m_Keys[index]] = uint32_t(index);
    }
    m_Contacts.pop_back();
    m_Keys.pop_back();
}

const ContactRecord2D* CollisionListener2D::FindContact(const Collider2D& a, const Collider2D& b) const
{
    auto found = m_Index.find(KeyOf(&a, &b));
    return found != m_Index.end() ? &m_Contacts[found->second] : nullptr;
}

void CollisionListener2D::Clear()
{
    m_EngineDisabled.clear();
    m_Index.clear();
    m_Contacts.clear();
    m_Keys.clear();
}

void CollisionListener2D::SetEngineDisabled(b2Contact& contact, bool disabled)
{
    // Only a touching contact is marked: its end (EndContact) takes the mark away again.
    if (disabled && contact.IsTouching())
        m_EngineDisabled.insert(&contact);
    else if (!disabled)
        m_EngineDisabled.erase(&contact);
}
