#pragma once
// Sample animation clips, written through the engine's own AnimationClip: "Walk", a legacy clip
// with a curve of every legacy kind (rotation, Euler, position, scale, float and object-reference
// curves) and two events; "Turn", a legacy clip whose rotation curves are stored compressed; "Run",
// a clip with a runtime form (streamed, dense and constant curves, their bindings, loop time) and
// an event. The keys live in tables here, so that a reader can work out every curve's value.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/StreamedClipEncoder.h"

namespace sample_clips
{
inline constexpr SInt16 kAnimationClipClassID = 74;
enum SampleClip
{
    kWalk,
    kTurn,
    kRun,
    kSampleClipCount
};
inline const char* const kClipNames[kSampleClipCount] = {"Walk", "Turn", "Run"};

// One key of a curve of up to four components.
struct SampleKey
{
    float time;
    float value[4];
    float inSlope[4];
    float outSlope[4];
};
struct SampleCurve
{
    const char* path;
    const char* attribute; // float and object-reference curves
    int classID;
    std::vector<SampleKey> keys;
};

// Walk.
inline SampleCurve WalkRotation()
{
    return {"Body", "", 0,
            {{0.0f, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
             {0.5f, {0, 0.3826834f, 0, 0.9238795f}, {0, 0.5f, 0, -0.25f}, {0, 0.75f, 0, -0.25f}},
             {1.0f, {0, 0.7071068f, 0, 0.7071068f}, {0, 0, 0, 0}, {0, 0, 0, 0}}}};
}
inline SampleCurve WalkEuler()
{
    return {"Body/Head", "", 0,
            {{0.0f, {0, 10, 0}, {0, 20, 0}, {0, 20, 0}}, {1.0f, {0, 30, 5}, {0, 20, 0}, {0, 0, 0}}}};
}
inline SampleCurve WalkPosition()
{
    return {"Body", "", 0,
            {{0.0f, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
             {0.5f, {0.5f, 0.1f, 0}, {1, 0, 0}, {1, 0.2f, 0}},
             {1.0f, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}}};
}
inline SampleCurve WalkScale()
{
    return {"Body", "", 0, {{0.0f, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, {1.0f, {1.5f, 1.5f, 1.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}}};
}
inline SampleCurve WalkIntensity()
{
    return {"Lamp", "m_Intensity", 108,
            {{0.0f, {1}, {0}, {0}}, {0.25f, {2}, {4}, {4}}, {1.0f, {0.5f}, {-2}, {-2}}}};
}
// The sprite curve's keys refer to the other clips of the file: Turn from 0 s, Run from 0.5 s.
inline constexpr float kWalkSpriteTimes[2] = {0.0f, 0.5f};
inline constexpr SampleClip kWalkSpriteTargets[2] = {kTurn, kRun};
inline constexpr float kWalkSampleRate = 30.0f;

// Turn: slopes take two values per curve, so that their 6-bit packing is exact; key times are
// whole hundredths.
inline std::vector<SampleCurve> TurnRotations()
{
    return {{"Body", "", 0,
             {{0.0f, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
              {0.5f, {0, 0.6f, 0, 0.8f}, {0, 1, 0, 0}, {0, 1, 0, 0}},
              {1.25f, {0, 0.8f, 0, 0.6f}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
            {"Body/Head", "", 0,
             {{0.0f, {0.6f, 0, 0, 0.8f}, {0, 0, 0, 0}, {1, 0, 0, 0}}, {1.0f, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}};
}

// Run: two streamed curves (Hermite keys), two dense curves (piecewise linear, corners on frames)
// and two constant curves, in curve index order.
inline std::vector<SampleCurve> RunStreamed()
{
    return {{"", "", 0, {{0.0f, {0}, {1}, {1}}, {0.5f, {1}, {0}, {0}}, {1.0f, {0}, {-1}, {-1}}}},
            {"", "", 0, {{0.0f, {2}, {0}, {0}}, {1.0f, {3}, {0}, {0}}}}};
}
inline constexpr int kRunDenseFrames = 5;
inline constexpr float kRunDenseRate = 4.0f;
inline std::vector<SampleCurve> RunDense()
{
    return {{"", "", 0, {{0.0f, {0}, {4}, {4}}, {1.0f, {4}, {4}, {4}}}},
            {"", "", 0, {{0.0f, {1}, {-2}, {-2}}, {0.5f, {0}, {-2}, {2}}, {1.0f, {1}, {2}, {2}}}}};
}
inline constexpr float kRunConstants[2] = {7.0f, -3.0f};
inline constexpr float kRunStopTime = 1.0f;

// The value of a piecewise linear curve (the dense curves' source).
inline float LinearValue(const SampleCurve& curve, float t)
{
    const std::vector<SampleKey>& keys = curve.keys;
    if (t <= keys.front().time)
        return keys.front().value[0];
    for (size_t k = 1; k < keys.size(); ++k)
        if (t <= keys[k].time)
        {
            const float u = (t - keys[k - 1].time) / (keys[k].time - keys[k - 1].time);
            return keys[k - 1].value[0] + u * (keys[k].value[0] - keys[k - 1].value[0]);
        }
    return keys.back().value[0];
}

template <class Curve, int Components>
Curve MakeCurve(const SampleCurve& sample)
{
    Curve curve;
    for (const SampleKey& key : sample.keys)
    {
        typename Curve::Key made;
        made.time = key.time;
        float* value = reinterpret_cast<float*>(&made.value);
        float* in = reinterpret_cast<float*>(&made.inSlope);
        float* out = reinterpret_cast<float*>(&made.outSlope);
        for (int c = 0; c < Components; ++c)
        {
            value[c] = key.value[c];
            in[c] = key.inSlope[c];
            out[c] = key.outSlope[c];
        }
        curve.AddKey(made);
    }
    return curve;
}

// The stand-in instance identifier of sample clip k while the file is written.
inline SInt32 StandInID(SampleClip clip)
{
    return 9100 + int(clip);
}

inline void AddEvent(AnimationClip& clip, float time, const char* function, float floatParameter,
                     const char* data, int intParameter)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.floatParameter = floatParameter;
    event.data = data;
    event.intParameter = intParameter;
    clip.m_Events.push_back(event);
}

inline void FillWalk(AnimationClip& clip)
{
    clip.m_Legacy = true;
    clip.m_SampleRate = kWalkSampleRate;
    clip.m_WrapMode = 2;
    clip.m_Bounds = AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    const SampleCurve rotation = WalkRotation(), euler = WalkEuler(), position = WalkPosition(), scale = WalkScale();
    clip.m_RotationCurves.push_back(QuaternionCurve{{MakeCurve<QuaternionAnimationCurve, 4>(rotation), rotation.path}});
    clip.m_EulerCurves.push_back(Vector3Curve{{MakeCurve<VectorAnimationCurve, 3>(euler), euler.path}});
    clip.m_PositionCurves.push_back(Vector3Curve{{MakeCurve<VectorAnimationCurve, 3>(position), position.path}});
    clip.m_ScaleCurves.push_back(Vector3Curve{{MakeCurve<VectorAnimationCurve, 3>(scale), scale.path}});
    const SampleCurve intensity = WalkIntensity();
    FloatCurve light;
    light.curve = MakeCurve<AnimationCurve, 1>(intensity);
    light.attribute = intensity.attribute;
    light.path = intensity.path;
    light.classID = intensity.classID;
    clip.m_FloatCurves.push_back(light);
    PPtrCurve sprites;
    sprites.attribute = "m_Sprite";
    sprites.path = "Body";
    sprites.classID = 212;
    for (int k = 0; k < 2; ++k)
        sprites.curve.push_back(PPtrKeyframe{kWalkSpriteTimes[k], PPtr<Object>(StandInID(kWalkSpriteTargets[k]))});
    clip.m_PPtrCurves.push_back(sprites);
    AddEvent(clip, 0.25f, "Step", 0.5f, "", 0);
    AddEvent(clip, 0.75f, "Step", 0.0f, "left", 2);
}

inline void FillTurn(AnimationClip& clip)
{
    clip.m_Legacy = true;
    clip.m_Compressed = true;
    for (const SampleCurve& rotation : TurnRotations())
        clip.m_RotationCurves.push_back(
            QuaternionCurve{{MakeCurve<QuaternionAnimationCurve, 4>(rotation), rotation.path}});
}

// The bindings of Run's six curves, in curve order.
inline GenericBinding RunBinding(int curve)
{
    static const char* const kAttributes[6] = {"m_Intensity", "Speed", "m_Range", "m_SpotAngle", "Direction", "Height"};
    GenericBinding binding;
    const bool animator = curve == 1 || curve >= 4;
    binding.path = animator ? 0 : Crc32OfString("Lamp");
    binding.attribute = Crc32OfString(kAttributes[curve]);
    binding.classID = uint16_t(animator ? 95 : 108);
    return binding;
}

inline void FillRun(AnimationClip& clip)
{
    pravik::memory::ChainedAllocator& arena = clip.GetArena();
    std::vector<AnimationCurve> streamedCurves;
    for (const SampleCurve& curve : RunStreamed())
        streamedCurves.push_back(MakeCurve<AnimationCurve, 1>(curve));
    const std::vector<uint32_t> stream = WriteStreamedClipData(streamedCurves);
    const std::vector<SampleCurve> dense = RunDense();
    const uint32_t curveCount = 6;
    // What the reader allocates: the constant, the curve record, then each array.
    const uint32_t size = uint32_t(sizeof(ClipMuscleConstant) + sizeof(Clip) + 4 * stream.size() +
                                   4 * kRunDenseFrames * dense.size() + 4 * 2 + sizeof(ValueArrayConstant) +
                                   sizeof(ValueDelta) * curveCount + 64);
    arena.Reserve(size);
    ClipMuscleConstant* constant = CreateClipMuscleConstant(arena);
    Clip* curves = arena.AllocateRecord<Clip>();
    constant->m_Clip = curves;

    uint32_t* words = arena.AllocateArray<uint32_t>(stream.size(), 4);
    std::copy(stream.begin(), stream.end(), words);
    curves->m_StreamedClip.m_DataSize = uint32_t(stream.size());
    curves->m_StreamedClip.m_Data = words;
    curves->m_StreamedClip.m_CurveCount = uint32_t(streamedCurves.size());

    DenseClip& frames = curves->m_DenseClip;
    frames.m_FrameCount = kRunDenseFrames;
    frames.m_CurveCount = uint32_t(dense.size());
    frames.m_SampleRate = kRunDenseRate;
    frames.m_BeginTime = 0.0f;
    frames.m_SampleArraySize = uint32_t(kRunDenseFrames * dense.size());
    float* samples = arena.AllocateArray<float>(frames.m_SampleArraySize, 4);
    for (int f = 0; f < kRunDenseFrames; ++f)
        for (size_t c = 0; c < dense.size(); ++c)
            samples[f * dense.size() + c] = LinearValue(dense[c], float(f) / kRunDenseRate);
    frames.m_SampleArray = samples;

    curves->m_ConstantClip.m_DataSize = 2;
    curves->m_ConstantClip.m_Data = arena.AllocateArray<float>(2, 4);
    curves->m_ConstantClip.m_Data[0] = kRunConstants[0];
    curves->m_ConstantClip.m_Data[1] = kRunConstants[1];

    constant->m_StopTime = kRunStopTime;
    constant->m_LoopTime = true;
    constant->m_AverageSpeed = float4{0.5f, 0.0f, 1.0f, 0.0f};
    constant->m_AverageAngularSpeed = 2.0f;
    constant->m_ValueArrayDeltaCount = curveCount;
    constant->m_ValueArrayDelta = arena.AllocateArray<ValueDelta>(curveCount, 4);
    for (uint32_t c = 0; c < curveCount; ++c)
        constant->m_ValueArrayDelta[c] = {float(c), float(c) + 0.5f};
    clip.SetMuscleClip(constant, size);
    for (int c = 0; c < int(curveCount); ++c)
        clip.m_ClipBindingConstant.genericBindings.push_back(RunBinding(c));
    AddEvent(clip, 0.5f, "Land", 1.5f, "", 0);
}

inline void FillSampleClip(AnimationClip& clip, SampleClip k)
{
    clip.SetName(kClipNames[k]);
    if (k == kWalk)
        FillWalk(clip);
    else if (k == kTurn)
        FillTurn(clip);
    else
        FillRun(clip);
}

// Path identifier of sample clip k in a file whose clips start at `first`.
inline SInt64 SampleClipPath(SInt64 first, SampleClip clip)
{
    return first + int(clip);
}

// Writes the three clips at path identifiers first, first + 1, first + 2.
inline void AddSampleClips(SerializedFileWriter& writer, SInt64 first)
{
    std::vector<std::pair<SInt32, SInt64>> pathIDs;
    for (int k = 0; k < kSampleClipCount; ++k)
        pathIDs.push_back({StandInID(SampleClip(k)), SampleClipPath(first, SampleClip(k))});
    LocalFileReferences references(pathIDs);
    for (int k = 0; k < kSampleClipCount; ++k)
    {
        AnimationClip clip(kMemBaseObject);
        FillSampleClip(clip, SampleClip(k));
        writer.AddObjectFromTransfer(SampleClipPath(first, SampleClip(k)), kAnimationClipClassID, clip,
                                     "AnimationClip", kTransferFileReferences);
    }
}
} // namespace sample_clips
