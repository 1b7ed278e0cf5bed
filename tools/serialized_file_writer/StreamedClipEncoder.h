#pragma once
// The key stream of a muscle clip's streamed curves, made from keyed curves. The engine only reads
// this format; content comes from outside, so the sample writer and the tests make theirs here.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"

// Writes Hermite curves as a key stream: each key starts its segment's cubic at the key's time, the
// last key holds its value; keys of equal time share a frame, frames in time order.
inline std::vector<uint32_t> WriteStreamedClipData(const std::vector<AnimationCurve>& curves)
{
    struct StreamKey
    {
        float time;
        uint32_t curve;
        float coefficient[4];
    };
    std::vector<StreamKey> keys;
    for (uint32_t c = 0; c < curves.size(); ++c)
    {
        const AnimationCurve& curve = curves[c];
        for (int i = 0; i < curve.GetKeyCount(); ++i)
        {
            StreamKey key{curve.GetKey(i).time, c, {0.0f, 0.0f, 0.0f, curve.GetKey(i).value}};
            if (i + 1 < curve.GetKeyCount())
                curve.GetSegmentCubic(i, i + 1, key.coefficient);
            keys.push_back(key);
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const StreamKey& a, const StreamKey& b) { return a.time < b.time; });
    std::vector<uint32_t> words;
    const auto push = [&](const void* data, size_t bytes) {
        const size_t at = words.size();
        words.resize(at + bytes / 4);
        std::memcpy(words.data() + at, data, bytes);
    };
    for (size_t first = 0; first < keys.size();)
    {
        size_t last = first;
        while (last < keys.size() && keys[last].time == keys[first].time)
            ++last;
        const uint32_t count = uint32_t(last - first);
        push(&keys[first].time, 4);
        push(&count, 4);
        for (size_t k = first; k < last; ++k)
        {
            push(&keys[k].curve, 4);
            push(keys[k].coefficient, 16);
        }
        first = last;
    }
    return words;
}
