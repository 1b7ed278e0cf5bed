// Streamed clip data as a loader receives it: the stream check first, then, for streams it accepts,
// seeks and samples at times taken from the input (forward, repeated, backward). Every read stays
// inside the stream and every key inside the sampler's records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/StreamedClip.h"

namespace
{
constexpr size_t kSeekCount = 4;
// Input: curve count (u32, kept below 1024), four seek times (floats), then the stream's words.
constexpr size_t kStreamedClipFuzzHeader = 4 + 4 * kSeekCount;

void CheckStreamedClip(bool condition)
{
    if (!condition) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kStreamedClipFuzzHeader)
        return 0;
    uint32_t curveCount;
    float times[kSeekCount];
    std::memcpy(&curveCount, data, 4);
    std::memcpy(times, data + 4, sizeof(times));
    curveCount %= 1024;
    std::vector<uint32_t> words((size - kStreamedClipFuzzHeader) / 4);
    if (!words.empty())
        std::memcpy(words.data(), data + kStreamedClipFuzzHeader, words.size() * 4);

    StreamedClip clip;
    clip.m_DataSize = uint32_t(words.size());
    clip.m_Data = words.empty() ? nullptr : words.data();
    clip.m_CurveCount = curveCount;
    if (!IsStreamedClipValid(clip))
        return 0;

    pravik::memory::PravikAllocator allocator;
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip, memory, allocator);
    std::vector<float> values(curveCount);
    for (size_t i = 0; i < kSeekCount; ++i)
    {
        StreamedClipSampleAll(clip, memory, times[i], values.data());
        CheckStreamedClip(memory.readOffset <= words.size() * 4);
        if (curveCount != 0)
            CheckStreamedClip(StreamedClipSampleOne(clip, memory, uint32_t(i) % curveCount, times[i]) ==
                                  values[i % curveCount] ||
                              values[i % curveCount] != values[i % curveCount]);
    }
    ReleaseStreamedClipMemory(memory, allocator);
    return 0;
}
