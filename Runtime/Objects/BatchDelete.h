#pragma once
#include <cstdint>

class Object;

enum { kMaxBatchDeleteObjects = 256 };

// A run of objects whose engine-side deletion happens at commit, on the calling thread, and whose
// destructors and memory release run on the "BatchDeleteObjects" thread.
struct BatchDelete
{
    uint32_t capacity = 0;
    uint32_t count = 0;
    Object** objects = nullptr;
};

void CreateBatchDelete(BatchDelete& batch, uint32_t count);
void AddToBatchDelete(Object* object, BatchDelete& batch);
void CommitBatchDelete(BatchDelete& batch);
void BatchDeleteByInstanceIDs(const int* instanceIDs, int count);

void StartBatchDeleteThread();
void StopBatchDeleteThread();
// Waits until the deletion thread has processed everything committed so far (tests, shut-down).
void WaitForBatchDeleteThread();
