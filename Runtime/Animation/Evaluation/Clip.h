#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/StreamedClip.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

// Curves sampled at a fixed rate: m_FrameCount frames of m_CurveCount values, frame k holding the
// values at m_BeginTime + k / m_SampleRate.
struct DenseClip
{
    int32_t m_FrameCount;
    uint32_t m_CurveCount;
    float m_SampleRate;
    float m_BeginTime;
    uint32_t m_SampleArraySize;
    OffsetPtr<float> m_SampleArray;
};

// The curves of a muscle clip. Curve indices run over the streamed curves, then the dense ones,
// then the constant ones. m_Binding is the binding description of older data, from which reading
// such data makes generic bindings.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

uint32_t GetClipCurveCount(const Clip& clip);

// Null when the clip's arrays agree with their counts and every key and index stays inside its
// array; otherwise what is wrong, for the loader's error. Sampling trusts a clip that passed.
const char* FindClipDataError(const Clip& clip);
