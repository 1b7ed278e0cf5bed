#pragma once
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Tests/StreamedClipTestSupport.h"

// A muscle clip held in vectors: streamed curves (written by the tools' stream encoder), dense
// frames, constants and start and stop values, wired into a Clip and a ClipMuscleConstant by
// Build. Curve indices follow the clip's index space: streamed, dense, constant.
struct TestMuscleClip
{
    std::vector<AnimationCurve> streamed;
    int32_t denseFrames = 0;
    uint32_t denseCurves = 0;
    float denseRate = 30.0f;
    float denseBegin = 0.0f;
    std::vector<float> denseSamples; // frame-major
    std::vector<float> constants;
    std::vector<ValueDelta> deltas;

    std::vector<uint32_t> words;
    Clip clip{};
    std::unique_ptr<ClipMuscleConstant> constant{new ClipMuscleConstant};

    TestMuscleClip() { ClipMuscleConstantInit(*constant); }
    TestMuscleClip(const TestMuscleClip&) = delete;
    TestMuscleClip& operator=(const TestMuscleClip&) = delete;

    void Build()
    {
        words = streamed.empty() ? std::vector<uint32_t>() : WriteStreamedClipData(streamed);
        clip.m_StreamedClip = MakeStreamedClip(words, uint32_t(streamed.size()));
        clip.m_DenseClip = {denseFrames, denseCurves, denseRate, denseBegin, uint32_t(denseSamples.size()), {}};
        clip.m_DenseClip.m_SampleArray = denseSamples.empty() ? nullptr : denseSamples.data();
        clip.m_ConstantClip.m_DataSize = uint32_t(constants.size());
        clip.m_ConstantClip.m_Data = constants.empty() ? nullptr : constants.data();
        constant->m_Clip = &clip;
        constant->m_ValueArrayDeltaCount = uint32_t(deltas.size());
        constant->m_ValueArrayDelta = deltas.empty() ? nullptr : deltas.data();
    }

    uint32_t CurveCount() const { return GetClipCurveCount(clip); }
};

// A curve through (time, value) keys with the given slopes at each key.
inline AnimationCurve MakeHermiteCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

inline Keyframe SlopedKey(float time, float value, float slope)
{
    Keyframe key(time, value);
    key.inSlope = key.outSlope = slope;
    return key;
}

// Channels first, first + 1, … read curves[0], curves[1], … (-1 leaves a channel without a curve).
inline void BindChannels(ClipMuscleConstant& constant, uint32_t first, std::initializer_list<int32_t> curves)
{
    for (int32_t curve : curves)
        constant.m_IndexArray[first++] = curve;
}

// A straight line a + b·t through [0, length], exact as a Hermite curve.
inline AnimationCurve MakeLine(float a, float b, float length = 2.0f)
{
    return MakeHermiteCurve({SlopedKey(0.0f, a, b), SlopedKey(length, a + b * length, b)});
}
