#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/NSObject.h"

namespace mtl
{
// Resource options; 0 is shared memory, which the processor writes through contents.
using MTLResourceOptions = uint32_t;

// A buffer in shared memory. A buffer made without bytes holds 0xCD in every byte, so reading what
// nobody wrote shows. The storage of a released buffer serves a later one of its size.
class MTLBuffer : public NSObject
{
public:
    MTLBuffer(size_t length, MTLResourceOptions options, const void* bytes);
    ~MTLBuffer() override;
    MTLBuffer(const MTLBuffer&) = delete;
    MTLBuffer& operator=(const MTLBuffer&) = delete;

    size_t length() const { return m_Bytes.size(); }
    MTLResourceOptions options() const { return m_Options; }
    uint8_t* contents() { return m_Bytes.data(); }
    const uint8_t* contents() const { return m_Bytes.data(); }
    void setLabel(std::string text) { label = std::move(text); }
    std::string label;

private:
    std::vector<uint8_t> m_Bytes;
    MTLResourceOptions m_Options;
};
using MTLBufferRef = std::shared_ptr<MTLBuffer>;

// ResetMetalKit's: the storage kept for later buffers goes back to the system.
void ReleaseKeptMTLBufferStorage();
} // namespace mtl
