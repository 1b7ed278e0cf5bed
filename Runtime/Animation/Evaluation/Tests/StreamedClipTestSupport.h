#pragma once
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/StreamedClip.h"
#include "Runtime/Math/AnimationCurve.h"
#include "tools/serialized_file_writer/StreamedClipEncoder.h"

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
