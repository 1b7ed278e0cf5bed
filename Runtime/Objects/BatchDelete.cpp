#include "Runtime/Objects/BatchDelete.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Threads/EngineThread.h"
#include "Runtime/Threads/StreamRingBuffer.h"

namespace
{
enum { kBatchDeleteStreamSize = 0x80000, kBelowNormalPriority = 1 };

struct BatchDeleteThread
{
    EngineThread thread;
    StreamRingBuffer stream;
    std::atomic<uint64_t> committed{0};
    std::atomic<uint64_t> processed{0};
};

BatchDeleteThread* gDeleteThread = nullptr;

void* BatchDeleteLoop(void* userData)
{
    BatchDeleteThread& self = *static_cast<BatchDeleteThread*>(userData);
    GetAllocatorRegistry().ThreadInitialize(0);
    for (;;)
    {
        uint32_t count = 0;
        self.stream.ReadValue(count);
        if (count == 0)
        {
            self.stream.ReleaseReadData();
            break;
        }
        const void* pointers = self.stream.GetReadPointer(sizeof(Object*) * count, alignof(Object*));
        Object* const* objects = static_cast<Object* const*>(pointers);
        for (uint32_t i = 0; i < count; ++i)
            if (objects[i] != nullptr)
                Object::DestroyUnregistered(objects[i]);
        self.stream.ReleaseReadData();
        self.processed.fetch_add(1);
    }
    GetAllocatorRegistry().ThreadCleanup();
    return nullptr;
}
} // namespace

void StartBatchDeleteThread()
{
    if (gDeleteThread != nullptr)
        return;
    gDeleteThread = NewObjectWithLabel<BatchDeleteThread>(kMemGarbageCollector);
    gDeleteThread->stream.Create(StreamRingBuffer::kModeThreaded, kBatchDeleteStreamSize);
    gDeleteThread->thread.SetName("BatchDeleteObjects");
    gDeleteThread->thread.SetPriority(kBelowNormalPriority);
    gDeleteThread->thread.Start(&BatchDeleteLoop, gDeleteThread);
}

void StopBatchDeleteThread()
{
    if (gDeleteThread == nullptr)
        return;
    gDeleteThread->stream.WriteValue(uint32_t(0));
    gDeleteThread->stream.SubmitWriteData();
    gDeleteThread->thread.Join(false);
    gDeleteThread->stream.Destroy();
    DeleteObjectWithLabel(gDeleteThread, kMemGarbageCollector);
    gDeleteThread = nullptr;
}

void WaitForBatchDeleteThread()
{
    if (gDeleteThread == nullptr)
        return;
    while (gDeleteThread->processed.load() < gDeleteThread->committed.load())
        ThreadSleepSeconds(0.0005);
}

void CreateBatchDelete(BatchDelete& batch, uint32_t count)
{
    StartBatchDeleteThread();
    batch.capacity = std::min<uint32_t>(count, kMaxBatchDeleteObjects);
    batch.count = 0;
    gDeleteThread->stream.WriteValue(batch.capacity);
    batch.objects = static_cast<Object**>(gDeleteThread->stream.GetWritePointer(sizeof(Object*) * batch.capacity,
                                                                                alignof(Object*)));
}

void AddToBatchDelete(Object* object, BatchDelete& batch)
{
    if (object->IsPersistent())
        if (PersistentManagerInterface* manager = GetPersistentManagerInterface())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    if (batch.count == batch.capacity)
    {
        CommitBatchDelete(batch);
        CreateBatchDelete(batch, kMaxBatchDeleteObjects);
    }
    batch.objects[batch.count++] = object;
}

void CommitBatchDelete(BatchDelete& batch)
{
    if (batch.objects == nullptr)
        return;
    LockObjectRegistry();
    for (uint32_t i = 0; i < batch.count; ++i)
        Object::PrepareDelete(batch.objects[i]);
    for (uint32_t i = batch.count; i < batch.capacity; ++i)
        batch.objects[i] = nullptr;
    UnlockObjectRegistry();
    gDeleteThread->committed.fetch_add(1);
    gDeleteThread->stream.SubmitWriteData();
    batch = BatchDelete();
}

void BatchDeleteByInstanceIDs(const int* instanceIDs, int count)
{
    // An object stays in the map until its batch is committed, so an identifier given twice would
    // be freed twice.
    dynamic_array<int> unique(kMemTempAlloc);
    unique.assign(instanceIDs, instanceIDs + std::max(count, 0));
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    count = int(unique.size());

    BatchDelete batch;
    int index = 0;
    while (index < count)
    {
        CreateBatchDelete(batch, uint32_t(count - index));
        for (; index < count && batch.count < batch.capacity; ++index)
            if (Object* object = FindInstanceIDInMap(unique[index]))
                batch.objects[batch.count++] = object;
        CommitBatchDelete(batch);
    }
}
