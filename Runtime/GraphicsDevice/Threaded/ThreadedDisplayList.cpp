#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"

ThreadedDisplayList* ThreadedDisplayList::Create(const void* recordedBytes, size_t size)
{
    void* block = NewWithLabel(sizeof(ThreadedDisplayList), kMemGfxDevice, 16, __FILE__, __LINE__);
    return block != nullptr ? new (block) ThreadedDisplayList(recordedBytes, size) : nullptr;
}

ThreadedDisplayList::ThreadedDisplayList(const void* recordedBytes, size_t size) : m_Data(kMemGfxDevice)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(recordedBytes);
    m_Data.assign(bytes, bytes + size);
}

void ThreadedDisplayList::DeleteSelf()
{
    this->~ThreadedDisplayList();
    DeleteWithLabel(this, kMemGfxDevice);
}
