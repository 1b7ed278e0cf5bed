#include "Runtime/Threads/JobFenceBatch.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
struct BatchRecord
{
    int capacity;
    int count;
    int submitted;
    JobGroupHandle handles[1]; // capacity entries
};

BatchRecord* RecordOf(const JobGroupHandle& slot)
{
    return JobFenceBatch::IsBatchRecord(slot) ? reinterpret_cast<BatchRecord*>(slot.group) : nullptr;
}

void WaitForBatchJob(void* userData, uint32_t)
{
    BatchRecord* record = static_cast<BatchRecord*>(userData);
    for (int i = 0; i < record->count; ++i)
        WaitForJobGroup(record->handles[i]);
    FreeWithLabel(record, kMemTempJobAlloc);
}
} // namespace

bool JobFenceBatch::IsBatchRecord(const JobGroupHandle& slot)
{
    return slot.group != nullptr && slot.version == 0;
}

void JobFenceBatch::Begin(JobGroupHandle& slot, int capacity)
{
    WaitForJobGroup(slot);
    if (capacity <= 0)
        return;
    size_t size = sizeof(BatchRecord) + sizeof(JobGroupHandle) * size_t(capacity - 1);
    BatchRecord* record =
        static_cast<BatchRecord*>(MallocWithLabel(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    if (record == nullptr)
        return;
    record->capacity = capacity;
    record->count = 0;
    record->submitted = 0;
    for (int i = 0; i < capacity; ++i)
        new (&record->handles[i]) JobGroupHandle();
    slot.group = reinterpret_cast<JobGroup*>(record);
    slot.version = 0;
}

void JobFenceBatch::AddParallelJob(JobGroupHandle& slot, JobFunc* function, void* userData, int count,
                                   JobGroupHandle dependency, JobCompletionFunc* completion, int flags)
{
    JobGroupHandle handle;
    EnqueueParallelJobAfter(handle, function, userData, count, completion, dependency, flags);
    if (handle.IsEmpty())
        return;
    BatchRecord* record = RecordOf(slot);
    if (record == nullptr || record->count >= record->capacity)
    {
        ErrorString("JobFenceBatch: no room for another job; waiting for it now");
        WaitForJobGroup(handle);
        return;
    }
    record->handles[record->count++] = handle;
}

void JobFenceBatch::Submit(JobGroupHandle& slot, int flags)
{
    BatchRecord* record = RecordOf(slot);
    if (record == nullptr)
        return;
    slot = JobGroupHandle();
    record->submitted = 1;
    if (record->count == 0)
    {
        FreeWithLabel(record, kMemTempJobAlloc);
        return;
    }
    EnqueueJobAfter(slot, WaitForBatchJob, record, record->handles[0], flags);
}
