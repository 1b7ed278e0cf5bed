#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Evaluation/PravikAllocator.h"

namespace pravik
{
namespace memory
{
// Hands out consecutive pieces of one caller-owned buffer and never frees them, so that a record
// rebuilt through it lies in that buffer; null once the buffer is full.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t capacity)
        : m_Cursor(static_cast<uint8_t*>(buffer)), m_Base(static_cast<uint8_t*>(buffer)), m_Capacity(capacity)
    {
    }

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

private:
    uint8_t* m_Cursor;
    uint8_t* m_Base;
    size_t m_Capacity;
};
} // namespace memory
} // namespace pravik
