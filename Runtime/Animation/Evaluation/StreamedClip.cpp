#include "Runtime/Animation/Evaluation/StreamedClip.h"

#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
struct StreamedFrameHeader
{
    float time;
    uint32_t keyCount;
};

struct StreamedKey
{
    uint32_t curve;
    float coefficient[4];
};

static_assert(sizeof(StreamedFrameHeader) == kStreamedFrameHeaderSize && sizeof(StreamedKey) == kStreamedKeySize &&
              sizeof(StreamedCurveKey) == kStreamedKeySize);

const unsigned char* StreamBytes(const StreamedClip& clip)
{
    return reinterpret_cast<const unsigned char*>(clip.m_Data.Get());
}

size_t StreamByteSize(const StreamedClip& clip)
{
    return size_t(clip.m_DataSize) * 4;
}

StreamedFrameHeader ReadFrameHeader(const unsigned char* at)
{
    StreamedFrameHeader header;
    std::memcpy(&header, at, sizeof(header));
    return header;
}

float EvaluateCubic(const StreamedCurveKey& key, float t)
{
    const float d = t - key.time;
    return ((key.coefficient[0] * d + key.coefficient[1]) * d + key.coefficient[2]) * d + key.coefficient[3];
}
} // namespace

bool IsStreamedClipValid(const StreamedClip& clip)
{
    // Byte offsets into the stream are kept in 32 bits.
    if ((clip.m_DataSize != 0 && clip.m_Data.IsNull()) || clip.m_DataSize > UINT32_MAX / 4)
        return false;
    // Every curve starts with a key of five words; more curves than that would size a sampler's
    // cache by a count the data cannot back.
    if (clip.m_CurveCount > clip.m_DataSize / 5)
        return false;
    const unsigned char* bytes = StreamBytes(clip);
    const size_t size = StreamByteSize(clip);
    float previous = -std::numeric_limits<float>::infinity();
    for (size_t offset = 0; offset < size;)
    {
        if (size - offset < kStreamedFrameHeaderSize)
            return false;
        const StreamedFrameHeader header = ReadFrameHeader(bytes + offset);
        offset += kStreamedFrameHeaderSize;
        if (!(header.time >= previous) || header.keyCount > (size - offset) / kStreamedKeySize)
            return false;
        previous = header.time;
        for (uint32_t k = 0; k < header.keyCount; ++k, offset += kStreamedKeySize)
        {
            uint32_t curve;
            std::memcpy(&curve, bytes + offset, 4);
            if (curve >= clip.m_CurveCount)
                return false;
        }
    }
    return true;
}

void InitStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, pravik::memory::Allocator& allocator)
{
    memory.keys = allocator.AllocateArray<StreamedCurveKey>(clip.m_CurveCount, 4);
    memory.curveCount = clip.m_CurveCount;
    memory.time = -std::numeric_limits<float>::infinity();
    memory.readOffset = 0;
}

void ReleaseStreamedClipMemory(StreamedClipMemory& memory, pravik::memory::Allocator& allocator)
{
    allocator.Deallocate(memory.keys);
    memory.keys = nullptr;
    memory.curveCount = 0;
}

void StreamedClipSeek(const StreamedClip& clip, StreamedClipMemory& memory, float t)
{
    if (t == memory.time)
        return;
    // Going back restarts from the first frame; the frames read again overwrite every stale key.
    if (t < memory.time)
        memory.readOffset = 0;

    const unsigned char* bytes = StreamBytes(clip);
    const size_t size = StreamByteSize(clip);
    size_t offset = memory.readOffset;
    while (offset <= size && size - offset >= kStreamedFrameHeaderSize)
    {
        const StreamedFrameHeader header = ReadFrameHeader(bytes + offset);
        if (!(header.time <= t))
            break;
        const unsigned char* key = bytes + offset + kStreamedFrameHeaderSize;
        for (uint32_t k = 0; k < header.keyCount; ++k, key += kStreamedKeySize)
        {
            StreamedKey read;
            std::memcpy(&read, key, sizeof(read));
            StreamedCurveKey& target = memory.keys[read.curve];
            target.time = header.time;
            std::memcpy(target.coefficient, read.coefficient, sizeof(target.coefficient));
        }
        offset += kStreamedFrameHeaderSize + size_t(header.keyCount) * kStreamedKeySize;
    }
    memory.readOffset = uint32_t(offset);
    memory.time = t;
}

void StreamedClipSampleAll(const StreamedClip& clip, StreamedClipMemory& memory, float t, float* output)
{
    StreamedClipSeek(clip, memory, t);
    const StreamedCurveKey* keys = memory.keys;
    const uint32_t count = memory.curveCount;
    uint32_t i = 0;
#if defined(__SSE2__)
    // Four curves a lane each, with the same operations in the same order as the single-curve tail.
    const __m128 time = _mm_set1_ps(t);
    for (; i + 4 <= count; i += 4)
    {
        const StreamedCurveKey* k = keys + i;
        const __m128 d = _mm_sub_ps(time, _mm_setr_ps(k[0].time, k[1].time, k[2].time, k[3].time));
        __m128 value = _mm_setr_ps(k[0].coefficient[0], k[1].coefficient[0], k[2].coefficient[0], k[3].coefficient[0]);
        for (int c = 1; c < 4; ++c)
        {
            const __m128 coefficient =
                _mm_setr_ps(k[0].coefficient[c], k[1].coefficient[c], k[2].coefficient[c], k[3].coefficient[c]);
            value = _mm_add_ps(_mm_mul_ps(value, d), coefficient);
        }
        _mm_storeu_ps(output + i, value);
    }
#endif
    for (; i < count; ++i)
        output[i] = EvaluateCubic(keys[i], t);
}

float StreamedClipSampleOne(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t curve, float t)
{
    StreamedClipSeek(clip, memory, t);
    return EvaluateCubic(memory.keys[curve], t);
}

void ConstantClipSampleAll(const ConstantClip& clip, uint32_t count, float* output)
{
    if (count != 0)
        std::memcpy(output, clip.m_Data.Get(), count * sizeof(float));
}

float ConstantClipSampleOne(const ConstantClip& clip, uint32_t index)
{
    return clip.m_Data[index];
}
