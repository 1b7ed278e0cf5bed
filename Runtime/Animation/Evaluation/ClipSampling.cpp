#include "Runtime/Animation/Evaluation/ClipSampling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"

namespace
{
// The two frames around a time and the signed fraction between them. The fraction keeps the sign
// of the frame position, so before the first frame the first two frames extrapolate for up to one
// frame and then hold.
struct DenseFramePair
{
    const float* a;
    const float* b;
    float u;
};

// Frame position f clamped to [0, last]; NaN lands on frame 0.
int32_t ClampFrame(float f, int32_t last)
{
    if (!(f > 0.0f))
        return 0;
    return f < float(last) ? int32_t(f) : last;
}

DenseFramePair FindDenseFrames(const DenseClip& dense, float t)
{
    const float f = (t - dense.m_BeginTime) * dense.m_SampleRate;
    float whole;
    const float u = std::modf(f, &whole);
    const int32_t last = dense.m_FrameCount - 1;
    const float* samples = dense.m_SampleArray.Get();
    return {samples + size_t(ClampFrame(whole, last)) * dense.m_CurveCount,
            samples + size_t(ClampFrame(whole + 1.0f, last)) * dense.m_CurveCount, u};
}

float DenseValue(const DenseFramePair& frames, uint32_t curve)
{
    const float a = frames.a[curve];
    return a + (frames.b[curve] - a) * frames.u;
}

// Dense curves without frames have no value to give; they read 0.
void SampleDenseAll(const DenseClip& dense, float t, float* output)
{
    if (dense.m_FrameCount <= 0)
    {
        for (uint32_t k = 0; k < dense.m_CurveCount; ++k)
            output[k] = 0.0f;
        return;
    }
    const DenseFramePair frames = FindDenseFrames(dense, t);
    for (uint32_t k = 0; k < dense.m_CurveCount; ++k)
        output[k] = DenseValue(frames, k);
}

float SampleDenseOne(const DenseClip& dense, float t, uint32_t curve)
{
    return dense.m_FrameCount <= 0 ? 0.0f : DenseValue(FindDenseFrames(dense, t), curve);
}
} // namespace

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t boundCurveCount, pravik::memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.AllocateRecord<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    const int64_t constants = int64_t(boundCurveCount) - clip.m_StreamedClip.m_CurveCount - clip.m_DenseClip.m_CurveCount;
    memory->m_ConstantCopyCount =
        constants <= 0 ? 0u : uint32_t(std::min<int64_t>(constants, clip.m_ConstantClip.m_DataSize));
    InitStreamedClipMemory(clip.m_StreamedClip, memory->m_StreamedCache, allocator);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, pravik::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    ReleaseStreamedClipMemory(memory->m_StreamedCache, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, pravik::memory::Allocator& allocator)
{
    ClipOutput* output = allocator.AllocateRecord<ClipOutput>();
    if (output != nullptr)
        output->m_Values = allocator.AllocateArray<float>(GetClipCurveCount(clip), 4);
    return output;
}

void DestroyClipOutput(ClipOutput* output, pravik::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? GetClipCurveCount(*clip) : 0;
}

void EvaluateClip(const Clip& clip, ClipMemory& memory, float time, ClipOutput& output)
{
    float* destination = output.m_Values;
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    if (streamed != 0)
    {
        StreamedClipSampleAll(clip.m_StreamedClip, memory.m_StreamedCache, time, destination);
        destination += streamed;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleDenseAll(clip.m_DenseClip, time, destination);
        destination += clip.m_DenseClip.m_CurveCount;
    }
    ConstantClipSampleAll(clip.m_ConstantClip, memory.m_ConstantCopyCount, destination);
}

float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve)
{
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    if (curve < streamed)
        return StreamedClipSampleOne(clip.m_StreamedClip, memory.m_StreamedCache, curve, time);
    const uint32_t dense = curve - streamed;
    if (dense < clip.m_DenseClip.m_CurveCount)
        return SampleDenseOne(clip.m_DenseClip, time, dense);
    return ConstantClipSampleOne(clip.m_ConstantClip, dense - clip.m_DenseClip.m_CurveCount);
}
