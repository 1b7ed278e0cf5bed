#include "Kits/Metal/MTLBuffer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace mtl
{
namespace
{
// The storage of released buffers, kept for the next buffers of its size as a driver keeps the
// pages of its heap: a new buffer then costs no fresh pages of the system's.
constexpr size_t kKeptBytes = size_t(64) << 20;

struct KeptStorage
{
    std::mutex lock;
    std::multimap<size_t, std::vector<uint8_t>> storage;
    size_t total = 0;
};

KeptStorage& Kept()
{
    static KeptStorage kept;
    return kept;
}

std::vector<uint8_t> TakeStorage(size_t length)
{
    KeptStorage& kept = Kept();
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        const auto found = kept.storage.find(length);
        if (found != kept.storage.end())
        {
            std::vector<uint8_t> bytes = std::move(found->second);
            kept.storage.erase(found);
            kept.total -= length;
            std::fill(bytes.begin(), bytes.end(), uint8_t(0xCD));
            return bytes;
        }
    }
    return std::vector<uint8_t>(length, 0xCD);
}
} // namespace

MTLBuffer::MTLBuffer(size_t length, MTLResourceOptions options, const void* bytes)
    : m_Bytes(TakeStorage(length)), m_Options(options)
{
    if (bytes != nullptr && length != 0) std::memcpy(m_Bytes.data(), bytes, length);
}

MTLBuffer::~MTLBuffer()
{
    const size_t length = m_Bytes.size();
    KeptStorage& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (length == 0 || kept.total + length > kKeptBytes) return;
    kept.total += length;
    kept.storage.emplace(length, std::move(m_Bytes));
}

void ReleaseKeptMTLBufferStorage()
{
    KeptStorage& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.storage.clear();
    kept.total = 0;
}
} // namespace mtl
