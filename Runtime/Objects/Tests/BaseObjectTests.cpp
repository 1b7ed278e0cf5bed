#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Tests/PersistentManagerDouble.h"

TEST(InstanceIDs, RunTimeIdentifiersStartAtMinus12AndStepByTwo)
{
    EXPECT_EQ(FirstRuntimeInstanceID(0), -12);
    EXPECT_EQ(FirstRuntimeInstanceID(1), -14);

    Object* a = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    Object::DeleteObjectNow(a);
    Object::DeleteObjectNow(b);
}

TEST(InstanceIDs, ReservationMovesTheCounterOnlyWhenAboveMinus10000)
{
    const int before = AllocateRuntimeInstanceID();
    ASSERT_GT(before, -10000);
    ReserveLowInstanceIDs();
    EXPECT_EQ(AllocateRuntimeInstanceID(), -10002);
    ReserveLowInstanceIDs();
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(object->GetInstanceID(), -10004);
    Object::DeleteObjectNow(object);
}

TEST(InstanceIDs, ProduceWritesClassBitsAndRegistersPerMode)
{
    Object* given = Object::Produce(18, 4242, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetInstanceID(), 4242);
    EXPECT_EQ(given->GetRegisteredClassID(), 18);
    EXPECT_EQ(given->GetAllocationLabel(), kMemBaseObject);
    EXPECT_EQ(FindInstanceIDInMap(4242), given);

    Object* unregistered = Object::Produce(1, 4244, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(unregistered->GetRegisteredClassID(), 1);
    EXPECT_EQ(FindInstanceIDInMap(4244), nullptr);
    // A second registration under an existing identifier keeps the first object.
    Object* duplicate = Object::Produce(18, 4242, kMemBaseObject, kCreateObjectFromNonMainThread);
    Object::RegisterInstanceIDLocked(duplicate);
    EXPECT_EQ(FindInstanceIDInMap(4242), given);

    Object::DestroyUnregistered(duplicate);
    Object::DestroyUnregistered(unregistered);
    Object::DeleteObjectNow(given);
    EXPECT_EQ(FindInstanceIDInMap(4242), nullptr);
}

TEST(InstanceIDs, AbstractAndUnknownClassesProduceNothingAndConsumeNoIdentifier)
{
    const int before = AllocateRuntimeInstanceID();
    EXPECT_EQ(Object::Produce(130, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(0, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(7, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(AllocateRuntimeInstanceID(), before - 2);

    Object* extension = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(dynamic_cast<EditorExtension*>(extension), nullptr);
    Object::DeleteObjectNow(extension);
}

TEST(InstanceIDs, MapIsCreatedWith131072Buckets)
{
    // Later erasures let the library shrink it, as its default rules say.
    EXPECT_EQ(InstanceIDMapBucketsAtCreation(), 131072u);
}

TEST(InstanceIDs, HideFlagsKeepSixBitsAndPersistentBitIsSeparate)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->SetHideFlags(61);
    EXPECT_EQ(object->GetHideFlags(), 61);
    object->SetHideFlags(64);
    EXPECT_EQ(object->GetHideFlags(), 0);
    object->SetPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetRegisteredClassID(), 18);
    EXPECT_EQ(object->GetAllocationLabel(), kMemBaseObject);
    object->SetPersistent(false);
    Object::DeleteObjectNow(object);
}

TEST(InstanceIDs, CollectObjectsOfClassFollowsDerivationAndSorts)
{
    GameObject* go = NewGameObject("a");
    Object* extension = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(1, ids, 1);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), std::vector<int>{go->GetInstanceID()});

    ids.clear();
    Object::CollectObjectIDsOfClass(18, ids, 1);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_LT(ids[0], ids[1]);
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(18, objects, 1);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetInstanceID(), ids[0]);

    Object::DeleteObjectNow(go);
    Object::DeleteObjectNow(extension);
}

namespace
{
struct Call
{
    int tag;
    Object* sender;
    int event;
};
std::vector<Call> gCalls;
int gIDSeenDuringCleanup = 1;

void Record(void* userData, Object* sender, int event)
{
    gCalls.push_back(Call{int(reinterpret_cast<intptr_t>(userData)), sender, event});
}

void RemoveSelf(void* userData, Object* sender, int event)
{
    Record(userData, sender, event);
    sender->RemoveEventListener(&RemoveSelf, userData);
}

void RemoveNextAndAddAnother(void* userData, Object* sender, int event)
{
    Record(userData, sender, event);
    // The entry after this one goes back to the pool; a new listener would take that block.
    sender->RemoveEventListener(&Record, reinterpret_cast<void*>(2));
    sender->AddEventListener(&Record, reinterpret_cast<void*>(99));
}

void DeleteSender(void* userData, Object* sender, int event)
{
    Record(userData, sender, event);
    if (event != kWillDestroyEvent)
        Object::DeleteObjectNow(sender);
}

class CleanupProbe : public EditorExtension
{
public:
    explicit CleanupProbe(MemoryLabel label) : EditorExtension(label) {}
    void CleanupBeforeDestroy() override { gIDSeenDuringCleanup = FindInstanceIDInMap(m_ID) ? 1 : 0; }
    int m_ID = 0;
};
} // namespace

TEST(EventListeners, DestroyNotifiesLaterAddedFirstThenReleasesEntries)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->AddEventListener(&Record, reinterpret_cast<void*>(1));
    object->AddEventListener(&Record, reinterpret_cast<void*>(2));
    EXPECT_TRUE(object->HasEventListener(&Record, reinterpret_cast<void*>(1)));
    EXPECT_FALSE(object->HasEventListener(&Record, reinterpret_cast<void*>(3)));
    const size_t before = GetEventListenerPool().GetAllocatedEntryCount();

    gCalls.clear();
    Object::DeleteObjectNow(object);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].tag, 2);
    EXPECT_EQ(gCalls[1].tag, 1);
    EXPECT_EQ(gCalls[0].event, int(kWillDestroyEvent));
    EXPECT_EQ(GetEventListenerPool().GetAllocatedEntryCount(), before - 2);
}

TEST(EventListeners, RemovalTakesOneEntryOfADuplicatedPair)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->AddEventListener(&Record, nullptr);
    object->AddEventListener(&Record, nullptr);
    object->RemoveEventListener(&Record, nullptr);
    EXPECT_TRUE(object->HasEventListener(&Record, nullptr));
    object->RemoveEventListener(&Record, nullptr);
    EXPECT_FALSE(object->HasEventListener(&Record, nullptr));
    object->RemoveEventListener(&Record, nullptr); // nothing left: no effect
    Object::DeleteObjectNow(object);
}

TEST(EventListeners, ListenerRemovingItselfDoesNotStopTheWalk)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->AddEventListener(&Record, reinterpret_cast<void*>(1));
    object->AddEventListener(&RemoveSelf, reinterpret_cast<void*>(2));
    object->AddEventListener(&Record, reinterpret_cast<void*>(3));
    gCalls.clear();
    object->NotifyEventListeners(kBecameVisibleEvent);
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[2].tag, 1);
    EXPECT_FALSE(object->HasEventListener(&RemoveSelf, reinterpret_cast<void*>(2)));
    Object::DeleteObjectNow(object);
}

TEST(EventListeners, RemovingTheNextEntryDoesNotSendTheWalkIntoARecycledEntry)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    Object* other = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->AddEventListener(&Record, reinterpret_cast<void*>(1));
    object->AddEventListener(&Record, reinterpret_cast<void*>(2));
    object->AddEventListener(&RemoveNextAndAddAnother, reinterpret_cast<void*>(3));
    gCalls.clear();
    object->NotifyEventListeners(kBecameInvisibleEvent);

    // 3 runs, 2 was removed before its turn and is skipped, 1 still runs; the new 99 sits in
    // front of the walk and is not reached.
    std::vector<int> tags;
    for (const Call& call : gCalls)
        tags.push_back(call.tag);
    EXPECT_EQ(tags, (std::vector<int>{3, 1}));
    EXPECT_TRUE(object->HasEventListener(&Record, reinterpret_cast<void*>(99)));
    EXPECT_FALSE(object->HasEventListener(&Record, reinterpret_cast<void*>(2)));

    // The deferred block is back in the pool after the walk and can be reused safely.
    other->AddEventListener(&Record, reinterpret_cast<void*>(7));
    gCalls.clear();
    other->NotifyEventListeners(0);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].sender, other);
    Object::DeleteObjectNow(object);
    Object::DeleteObjectNow(other);
}

TEST(EventListeners, ListenerDestroyingTheSenderEndsTheWalkSafely)
{
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->AddEventListener(&Record, reinterpret_cast<void*>(1));
    object->AddEventListener(&DeleteSender, reinterpret_cast<void*>(2));
    const size_t before = GetEventListenerPool().GetAllocatedEntryCount();
    gCalls.clear();
    object->NotifyEventListeners(kBecameVisibleEvent);

    // The destruction notifies both listeners with code 2; the interrupted walk then finds only
    // released entries and calls nobody with the original event.
    std::vector<std::pair<int, int>> calls;
    for (const Call& call : gCalls)
        calls.emplace_back(call.tag, call.event);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 2}, {1, 2}}));
    EXPECT_EQ(GetEventListenerPool().GetAllocatedEntryCount(), before - 2);
}

TEST(Destruction, IdentifierNoLongerResolvesDuringCleanupBeforeDestroy)
{
    CleanupProbe* probe = NewObjectWithLabel<CleanupProbe>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(probe);
    probe->m_ID = probe->GetInstanceID();
    ASSERT_EQ(FindInstanceIDInMap(probe->m_ID), probe);
    gIDSeenDuringCleanup = 1;
    Object::DeleteObjectNow(probe);
    EXPECT_EQ(gIDSeenDuringCleanup, 0);
    Object::DeleteObjectNow(nullptr);
    Object::DeleteUnderRegistryLock(nullptr);
}

TEST(Destruction, PersistentObjectIsForgottenByThePersistentManagerFirst)
{
    PersistentManagerDouble persistent;
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->SetPersistent(true);
    const int id = object->GetInstanceID();
    Object::DeleteObjectNow(object);
    ASSERT_EQ(persistent.unpersisted.size(), 1u);
    EXPECT_EQ(persistent.unpersisted[0], std::make_pair(id, 1));

    Object* plain = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    const int plainID = plain->GetInstanceID();
    DeleteObjectByInstanceID(plainID);
    EXPECT_EQ(persistent.unpersisted.back(), std::make_pair(plainID, 0));
    EXPECT_EQ(FindInstanceIDInMap(plainID), nullptr);
}

TEST(Lookups, MapFirstThenThePersistentManager)
{
    EXPECT_EQ(PPtrToObject(0), nullptr);
    EXPECT_EQ(LoadObjectFromPersistentManager(5), nullptr); // no persistent manager installed
    EXPECT_FALSE(IsObjectAvailable(5));

    PersistentManagerDouble persistent;
    Object* live = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    Object* onDisk = Object::Produce(18, 2000, kMemBaseObject, kCreateObjectFromNonMainThread);
    persistent.loadable[2000] = onDisk;

    EXPECT_EQ(PPtrToObject(live->GetInstanceID()), live);
    EXPECT_EQ(PPtrToObject(2000), onDisk);
    EXPECT_EQ(LoadObjectFromPersistentManager(-4), nullptr);
    EXPECT_TRUE(IsObjectAvailable(2000));
    EXPECT_TRUE(IsObjectAvailable(live->GetInstanceID()));
    EXPECT_FALSE(IsObjectAvailable(2002));
    EXPECT_EQ(InstanceIDToObjectThreadSafe(live->GetInstanceID(), true), live);
    persistent.beingLoaded[2004] = onDisk;
    EXPECT_EQ(InstanceIDToObjectThreadSafe(2004, true), onDisk);

    int ids[] = {live->GetInstanceID(), 2000, 0};
    FilterLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 2000);

    Object::DestroyUnregistered(onDisk);
    Object::DeleteObjectNow(live);
}

namespace
{
class ScriptingDouble : public ScriptingObjectInterface
{
public:
    ScriptingDouble() { SetScriptingObjectInterface(this); }
    ~ScriptingDouble() override { SetScriptingObjectInterface(nullptr); }
    int32_t GCHandleNew(ScriptingObjectPtr) override { return ++handles; }
    void GCHandleFree(int32_t handle) override { freed.push_back(handle); }
    void SetCachedPtr(ScriptingObjectPtr, Object* native) override { cachedPtrs.push_back(native); }
    void SetInstanceID(ScriptingObjectPtr, int id) override { instanceIDs.push_back(id); }
    ScriptingObjectPtr GetOrCreateWrapper(Object*) override { return nullptr; }
    ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr) override { return nullptr; }
    const char* ClassGetName(ScriptingClassPtr) override { return ""; }
    bool IsScriptBehaviourClass(ScriptingClassPtr) override { return false; }
    void EnsureScriptForClass(ScriptingClassPtr) override {}

    int handles = 0;
    std::vector<int> freed;
    std::vector<Object*> cachedPtrs;
    std::vector<int> instanceIDs;
};
} // namespace

TEST(ManagedBinding, DestructionClearsTheManagedSideAndFreesTheHandle)
{
    ScriptingDouble scripting;
    ScriptingObjectPtr managed = reinterpret_cast<ScriptingObjectPtr>(0x1000);
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    object->SetCachedManagedObject(managed);
    EXPECT_EQ(object->GetManagedHandle(), 1);
    EXPECT_EQ(object->GetCachedManagedObject(), managed);

    Object::DeleteObjectNow(object);
    EXPECT_TRUE(scripting.instanceIDs.empty()) << "the managed object keeps its instance ID";
    EXPECT_EQ(scripting.cachedPtrs, std::vector<Object*>{nullptr});
    EXPECT_EQ(scripting.freed, std::vector<int>{1});

    // Clearing a binding that does not exist does nothing.
    Object* unbound = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    unbound->SetCachedManagedObject(nullptr);
    EXPECT_EQ(scripting.freed.size(), 1u);
    Object::DeleteObjectNow(unbound);
}

TEST(DisallowDestroyImmediate, FlagRoundTrips)
{
    EXPECT_FALSE(GetDisallowDestroyImmediate());
    SetDisallowDestroyImmediate(true);
    EXPECT_TRUE(GetDisallowDestroyImmediate());
    SetDisallowDestroyImmediate(false);
    EXPECT_TRUE(IsApplicationPlaying());
}
