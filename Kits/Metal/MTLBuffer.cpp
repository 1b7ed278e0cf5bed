#include "Kits/Metal/MTLBuffer.h"

#include <cstring>

namespace mtl
{
MTLBuffer::MTLBuffer(size_t length, MTLResourceOptions options, const void* bytes)
    : m_Bytes(length, 0xCD), m_Options(options)
{
    if (bytes != nullptr && length != 0) std::memcpy(m_Bytes.data(), bytes, length);
}
} // namespace mtl
