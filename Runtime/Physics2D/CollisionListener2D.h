#pragma once
#include <cstddef>
#include <cstdint>
#include <sparsehash/dense_hash_map>
#include <unordered_set>
#include <utility>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/DenseHashMapAllocator.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector2f.h"

class b2Body;
class b2Contact;
class Collider2D;
class MessageHandlerRegistry;
class Physics2DSettings;
class Rigidbody2DBase;

// What a collider pair's contact is, as the listener keeps it and as a 2D collision message
// carries it (message data kind 100007). The two sides keep the library's fixture order; the
// normal points from A to B and the relative velocity is B's minus A's.
struct ContactRecord2D
{
    enum State
    {
        kNone = 0,
        kEnter = 1,
        kExit = 2,
        kEnterExit = 3,
        kStay = 4,
        kChanged = 5,
    };

    Rigidbody2DBase* rigidbodyA = nullptr;
    Rigidbody2DBase* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    // The library's contacts between the two colliders that touch now.
    int32_t touchingCount = 0;
    Vector2f normal;
    Vector2f points[2];
    float separations[2] = {0.0f, 0.0f};
    Vector2f relativeVelocity;
    int32_t state = kNone;
    // Set while the report goes to A's side.
    uint8_t side = 0;
    uint8_t trigger = 0;
    // An Enter went out for the current touch.
    uint8_t reported = 0;
    uint8_t enabled = 0;
};

// The 2D world's contact listener: one record per collider pair while the world steps, turned
// into the 2D contact and trigger messages after the step (ReportCollisions). It also keeps the
// contacts the engine has switched off: such a contact stays disabled at every solve until it
// ends, and waking a collider's neighbours passes it by.
class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // The step's messages, to up to four recipients per report; the caller refuses immediate
    // destruction meanwhile.
    void ReportCollisions();
    // Live pairs naming the collider take the state; reports still to go out for it are dropped.
    void SetColliderContactsState(const Collider2D& collider, ContactRecord2D::State state);
    void RemoveColliderContacts(const Collider2D& collider);

    void SetEngineDisabled(b2Contact& contact, bool disabled);
    // Asked at every solve of every touching contact; the set is nearly always empty.
    bool IsEngineDisabled(const b2Contact& contact) const
    {
        return !m_EngineDisabled.empty() && m_EngineDisabled.count(&contact) != 0;
    }
    // The world that held the contacts is gone.
    void Clear();

    // The live record of the pair; null when it has none.
    const ContactRecord2D* FindContact(const Collider2D& a, const Collider2D& b) const;

private:
    using PairKey = std::pair<const Collider2D*, const Collider2D*>;
    // The table's buckets are a power of two: the colliders' addresses, aligned alike, are mixed
    // so that their low bits spread (a multiply and a fold, asked at every solve of every contact).
    struct PairHash
    {
        size_t operator()(const PairKey& key) const
        {
            const uint64_t mixed = (uint64_t(reinterpret_cast<uintptr_t>(key.first)) * 0x9E3779B97F4A7C15ull) ^
                                   uint64_t(reinterpret_cast<uintptr_t>(key.second));
            const uint64_t spread = mixed * 0xC2B2AE3D27D4EB4Full;
            return size_t(spread ^ (spread >> 32));
        }
    };
    // The records lie in one array, their keys beside them, the table naming each one's place: a
    // step's look-ups probe small buckets and its walk reads the records in a row.
    using ContactIndex =
        google::dense_hash_map<PairKey, uint32_t, PairHash, std::equal_to<PairKey>,
                               DenseHashMapAllocator<std::pair<const PairKey, uint32_t>, kMemPhysics2D>>;
    static PairKey KeyOf(const Collider2D* a, const Collider2D* b);
    // The record of the contact's collider pair; null when it has none.
    ContactRecord2D* FindRecord(b2Contact& contact);
    ContactRecord2D* FindRecord(const PairKey& key);
    // The last record takes the erased one's place.
    void EraseRecordAt(size_t index);
    // Appends a copy of the record in the state to the pending list, unless it would reach no handler.
    void Pend(const ContactRecord2D& record, int state, const MessageHandlerRegistry* registry);
    // `settings` is read for its change switch as each report goes out.
    void Deliver(ContactRecord2D& report, const Physics2DSettings* settings);

    ContactIndex m_Index;
    dynamic_array<ContactRecord2D> m_Contacts{kMemPhysics2D};
    dynamic_array<PairKey> m_Keys{kMemPhysics2D};
    dynamic_array<ContactRecord2D> m_Pending;
    // A report in the pending list has a recipient with a handler.
    bool m_PendingHeard = false;
    std::unordered_set<const b2Contact*> m_EngineDisabled;
};
