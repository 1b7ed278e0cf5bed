#include "Runtime/Files/MemoryFileData.h"

#include "Runtime/Memory/MemoryManager.h"

void MemoryFileData::Release(MemoryFileData* data, MemoryLabel label)
{
    if (data != nullptr && data->m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        DeleteObjectWithLabel(data, label);
}
