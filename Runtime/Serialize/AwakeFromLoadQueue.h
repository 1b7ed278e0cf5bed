#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryLabels.h"

class Object;

// Objects of one batch (a loaded file, a scene's managers, clones) awaiting their after-load
// set-up, in ten buckets so that managers come before assets, assets before game objects and
// components, physics bodies before their users, and scripts last in execution order.
class AwakeFromLoadQueue
{
public:
    enum
    {
        kMaxQueues = 10,
        kManagerQueue = 0,
        kScriptQueue = 9,
        kAwakeSortedMode = 3,
    };

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeFromLoadQueue(MemoryLabel label);

    // Room for count items in each bucket but the managers'.
    void Reserve(size_t count);
    void Add(Object& object);
    // Publishes every object in the instance-identifier map under the object-registry lock.
    void RegisterObjectsInInstanceIDMap();
    // Each bucket sorted by instance identifier; every object's loaded data repaired, then every
    // object awoken with mode 3.
    void AwakeSortedByInstanceID();
    // Scripts in execution order (larger instance identifier first among equals), every other
    // bucket in the order of Add.
    void AwakeFromLoad(int mode, bool checkConsistency);
    void Clear();

    static int DetermineQueueIndex(int classID);
    const dynamic_array<Item>& GetQueue(int index) const { return m_Queues[index]; }
    size_t GetQueueCapacity(int index) const { return m_Queues[index].capacity(); }

private:
    dynamic_array<Item> m_Queues[kMaxQueues];
};

// 0 unless the object is a loaded behaviour whose script resolves; then the script's execution
// order. Installed by the scripting side; without it every script sorts as 0.
typedef int (*ScriptExecutionOrderFunction)(int instanceID);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
