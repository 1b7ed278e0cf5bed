#include "Runtime/Physics/ColliderHandles.h"

#include "Runtime/Core/VersionedHandlePool.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct HandleTable
{
    VersionedHandlePool pool{kMemPhysics};
    dynamic_array<Collider*> colliders{kMemPhysics};
};

// Made on first use and freed at kit shut-down, so no block of the table outlives the allocators.
HandleTable* gHandleTable = nullptr;

HandleTable& GetHandleTable()
{
    if (gHandleTable == nullptr)
        gHandleTable = NewObjectWithLabel<HandleTable>(kMemPhysics);
    return *gHandleTable;
}
} // namespace

namespace ColliderHandles
{
uint32_t Register(Collider& collider)
{
    HandleTable& table = GetHandleTable();
    const uint32_t handle = table.pool.Allocate();
    if (handle == 0)
        return 0;
    const uint32_t index = handle & VersionedHandlePool::kIndexMask;
    if (table.colliders.size() <= index)
        table.colliders.resize_initialized(index + 1, nullptr);
    table.colliders[index] = &collider;
    return handle;
}

void Unregister(uint32_t handle)
{
    HandleTable& table = GetHandleTable();
    if (!table.pool.IsValid(handle))
        return;
    table.colliders[handle & VersionedHandlePool::kIndexMask] = nullptr;
    table.pool.Free(handle);
}

Collider* Find(uint32_t handle)
{
    const HandleTable* table = gHandleTable;
    if (table == nullptr || !table->pool.IsValid(handle))
        return nullptr;
    return table->colliders[handle & VersionedHandlePool::kIndexMask];
}

void ReleaseStorage()
{
    DeleteObjectWithLabel(gHandleTable, kMemPhysics);
    gHandleTable = nullptr;
}
} // namespace ColliderHandles
