#pragma once
#include <cstdint>

#include "Kits/PhysicsKit/PxStreams.h"

// Cooked mesh bytes in memory, for the kit to write into and read from. Given a buffer it reads
// that buffer (not owned); without one it owns a block of the size asked for and grows it as the
// kit writes.
class MemoryStream : public physkit::PxOutputStream, public physkit::PxInputStream
{
public:
    MemoryStream(uint8_t* buffer, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physkit::PxU32 write(const void* src, physkit::PxU32 count) override;
    physkit::PxU32 read(void* dest, physkit::PxU32 count) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
