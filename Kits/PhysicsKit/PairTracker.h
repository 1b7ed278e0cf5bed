#pragma once
#include <cstdint>

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxSimulationEventCallback.h"

class btCollisionDispatcher;
class btCollisionObject;
class btManifoldPoint;
class btOverlappingPairCache;
class btPersistentManifold;

namespace physkit
{
class PxScene;
class PxShape;
} // namespace physkit

namespace physkit::detail
{
constexpr PxU32 kNoManifoldSlot = ~PxU32(0);

// What the filter shader said of one pair of shapes and whether the pair touches.
struct ShapePair
{
    PxShape* shapes[2] = {nullptr, nullptr}; // the lower shape id first
    PxPairFlags flags = 0;
    bool suppressed = false;
    bool trigger = false;
    bool touching = false;
    bool touchingNow = false;
    // A manifold of the two shapes' objects was met this step: the objects overlap.
    bool overlapSeen = false;
    // The manifold index the pair was last met at, for the next step's lookup.
    PxU32 manifoldSlot = kNoManifoldSlot;
    // This step's contact points: where they start among the tracker's, and how many.
    PxU32 firstTouch = 0;
    PxU32 touchCount = 0;
};

// The scene's shape pairs: asks the filter shader once per pair and keeps its answer, finds
// which pairs touch after each step, and turns the changes into reports that wait for the next
// fetch. Pairs are asked for by the simulation (on its thread) and changed by the scene's calls
// (on the caller's, between steps).
class PairTracker
{
public:
    explicit PairTracker(PxScene& scene) : m_Scene(&scene) {}

    // The pair, asking the shader the first time.
    ShapePair& getPair(PxShape& a, PxShape& b);
    // Whether the two shapes may interact at all: not suppressed and something asked for.
    bool wantsContact(PxShape& a, PxShape& b);

    // Before a step's simulation: the pairs the library drops from here to the update are noted.
    void beginStep();
    // The library dropped the two objects' pair (their bounds parted, or an object left or was
    // refreshed). Outside a step the objects may be on their way out: nothing of them is read.
    void objectsParted(const btCollisionObject& a, const btCollisionObject& b);
    // After a step: which pairs touch now, what changed, and the pairs no longer near.
    void update(btCollisionDispatcher& dispatcher, btOverlappingPairCache& pairCache);
    // The shape goes (detached, or its actor left the scene): its touching pairs are lost.
    void removeShape(PxShape& shape, bool actorRemoved, bool wakeOthers);
    // The shape's filter data or flags changed: its pairs are asked again.
    void refilterShape(PxShape& shape);
    // Wakes the shape's actor and every actor touching the shape.
    void wakeTouching(PxShape& shape);

    void deliver(PxSimulationEventCallback* callback);
    bool hasReports() const { return !m_TriggerReports.empty() || !m_ContactReports.empty(); }

    static constexpr PxU32 kMaxContactsPerPair = 16;

private:
    // The two shape ids, the lower in the high half.
    typedef uint64_t Key;
    typedef HashMap<Key, ShapePair> PairMap;
    struct ContactReport
    {
        PxContactPairHeader header;
        PxContactPair pair;
        PxU32 firstContact = 0;
    };
    struct TouchPoint
    {
        ShapePair* pair;
        PxContactPairPoint point;
    };
    // The manifold met at an index last step and its pair (a manifold keeps its index while it
    // lasts; the pair's own slot names the one entry that points at it).
    struct ManifoldPair
    {
        const btPersistentManifold* manifold = nullptr;
        ShapePair* pair = nullptr;
    };

    // The pair of the two shapes of a manifold at index slot: the cached one, else looked up
    // (null when there is none).
    ShapePair* pairOfManifold(PxU32 slot, const btPersistentManifold& manifold, PxShape& a, PxShape& b);
    void forgetSlot(PxU32 slot);
    PairMap::iterator erasePair(PairMap::iterator pair);
    void touch(ShapePair& pair, const PxShape& shape0, const btManifoldPoint& point);

    void filter(ShapePair& pair);
    void report(ShapePair& pair, PxPairFlags events, PxU16 removedShapes, PxU16 removedActors,
                const PxContactPairPoint* contacts, PxU32 contactCount);
    bool isAwake(const ShapePair& pair) const;
    static bool objectsOverlap(const ShapePair& pair, btOverlappingPairCache& pairCache);

    // Takes the step's touches without walking the map: when every pair was met in a manifold or
    // parted this step and none of them reports. False when the map must be walked.
    bool commitWithoutReports(size_t seenPairs, btOverlappingPairCache& pairCache, PxU32 manifoldCount);

    PxScene* m_Scene;
    PairMap m_Pairs;
    // The pairs of own shapes whose objects parted during this step; or, when a parted pair's
    // shapes are not known so (a compound, a parting between steps), a walk of the map is due.
    bool m_InStep = false;
    bool m_PartedUnknown = true;
    Vector<Key> m_PartedKeys;
    // Those of them in the map and not met this step, each once, in the order of their pairs'
    // addresses.
    Vector<PairMap::iterator> m_PartedPairs;
    Vector<ManifoldPair> m_ManifoldPairs;
    Vector<TouchPoint> m_TouchPoints;
    Vector<PxContactPairPoint> m_PairContacts;
    Vector<PxTriggerPair> m_TriggerReports;
    Vector<ContactReport> m_ContactReports;
    Vector<PxContactPairPoint> m_ReportContacts;
};
} // namespace physkit::detail
