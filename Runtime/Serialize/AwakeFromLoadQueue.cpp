#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
enum
{
    kClassGameObject = 1,
    kClassComponent = 2,
    kClassGameManager = 9,
    kClassRigidbody2D = 50,
    kClassCollider2D = 53,
    kClassRigidbody = 54,
    kClassAnimator = 95,
    kClass156 = 156,
    kClassCanvas = 223,
    kClassRectTransform = 224,
};

ScriptExecutionOrderFunction gScriptExecutionOrder = nullptr;

int GetScriptExecutionOrder(int instanceID)
{
    return gScriptExecutionOrder != nullptr ? gScriptExecutionOrder(instanceID) : 0;
}

// What an activation pass collected wakes in the queue's order: scripts last, in their execution
// order.
void AwakeActivatedObjects(const dynamic_array<int>& instanceIDs, int awakeMode)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (int instanceID : instanceIDs)
        if (Object* object = FindInstanceIDInMap(instanceID)) queue.Add(*object);
    queue.AwakeFromLoad(awakeMode, false);
}

void InstallActivationOrder(void*)
{
    SetAwakeActivatedObjectsFunction(&AwakeActivatedObjects);
}

void RemoveActivationOrder(void*)
{
    SetAwakeActivatedObjectsFunction(nullptr);
}

InitCleanupRegistrar s_ActivationOrderRegistrar(&InstallActivationOrder, &RemoveActivationOrder);
} // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    gScriptExecutionOrder = function;
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.set_memory_label(label);
}

int AwakeFromLoadQueue::DetermineQueueIndex(int classID)
{
    if (classID == kClassAnimator) return 8;
    if (classID == kQorvaxBehaviourClassID) return 9;
    if (classID == kClass156) return 1;
    if (classID == kClassRigidbody2D || classID == kClassRigidbody) return 5;
    if (Object::IsDerivedFrom(classID, kClassCollider2D)) return 6;
    if (classID == kClassGameObject) return 7;
    if (classID == kClassCanvas) return 3;
    if (classID == kClassRectTransform) return 4;
    if (Object::IsDerivedFrom(classID, kClassComponent)) return 7;
    if (Object::IsDerivedFrom(classID, kClassGameManager)) return 0;
    return 2;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kMaxQueues; ++i)
        m_Queues[i].reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const int classID = object.GetRegisteredClassID();
    m_Queues[DetermineQueueIndex(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
}

void AwakeFromLoadQueue::RegisterObjectsInInstanceIDMap()
{
    LockObjectRegistry();
    for (dynamic_array<Item>& queue : m_Queues)
        for (Item& item : queue)
        {
            // Refreshes the class bits of the flag word and enters the object in the map.
            Object::RegisterLoadedObject(item.object);
            item.classID = item.object->GetRegisteredClassID();
        }
    UnlockObjectRegistry();
}

void AwakeFromLoadQueue::AwakeSortedByInstanceID()
{
    for (dynamic_array<Item>& queue : m_Queues)
        std::sort(queue.begin(), queue.end(),
                  [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    // Damaged data (a component listed twice, a child linked twice, an entry owned by another
    // object) would otherwise be destroyed twice later; every object of the batch is repaired
    // before any of them wakes and walks the others.
    for (const dynamic_array<Item>& queue : m_Queues)
        for (const Item& item : queue)
            if (Object* object = PPtrToObject(item.instanceID)) object->CheckConsistency();
    for (const dynamic_array<Item>& queue : m_Queues)
        for (const Item& item : queue)
            if (Object* object = PPtrToObject(item.instanceID)) object->AwakeAfterLoad(kAwakeSortedMode);
}

void AwakeFromLoadQueue::AwakeFromLoad(int mode, bool checkConsistency)
{
    for (int index = 0; index < kMaxQueues; ++index)
    {
        dynamic_array<Item>& queue = m_Queues[index];
        if (index == kScriptQueue)
        {
            struct Keyed
            {
                int order;
                Item item;
            };
            dynamic_array<Keyed> keyed(kMemTempAlloc);
            keyed.reserve(queue.size());
            for (const Item& item : queue)
                keyed.push_back(Keyed{GetScriptExecutionOrder(item.instanceID), item});
            std::sort(keyed.begin(), keyed.end(),
                      [](const Keyed& a, const Keyed& b)
                      {
                          if (a.order != b.order) return a.order < b.order;
                          return a.item.instanceID > b.item.instanceID;
                      });
            for (size_t i = 0; i < queue.size(); ++i)
                queue[i] = keyed[i].item;
        }
        if (checkConsistency)
            for (const Item& item : queue)
                if (Object* object = PPtrToObject(item.instanceID)) object->CheckConsistency();
        for (const Item& item : queue)
            if (Object* object = PPtrToObject(item.instanceID)) object->AwakeAfterLoad(mode);
    }
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& queue : m_Queues)
    {
        queue.clear_dealloc();
    }
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_ScriptExecutionOrderFunctionCensus("SetScriptExecutionOrderFunction",
                                                       [] { return gScriptExecutionOrder != nullptr; });
