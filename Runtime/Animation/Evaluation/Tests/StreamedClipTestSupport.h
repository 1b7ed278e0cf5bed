#pragma once
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/StreamedClip.h"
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

inline StreamedClip MakeStreamedClip(const std::vector<uint32_t>& words, uint32_t curveCount)
{
    StreamedClip clip;
    clip.m_DataSize = uint32_t(words.size());
    clip.m_Data = const_cast<uint32_t*>(words.empty() ? nullptr : words.data());
    clip.m_CurveCount = curveCount;
    return clip;
}

// A curve of keys every `step` seconds over [0, duration] with random values and slopes.
inline AnimationCurve MakeRandomCurve(std::mt19937& rng, float step, float duration, float amplitude = 1.0f)
{
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    AnimationCurve curve;
    const int count = int(duration / step + 0.5f);
    for (int i = 0; i <= count; ++i)
    {
        Keyframe key(float(i) * step, value(rng));
        key.inSlope = value(rng);
        key.outSlope = value(rng);
        curve.AddKey(key);
    }
    return curve;
}
