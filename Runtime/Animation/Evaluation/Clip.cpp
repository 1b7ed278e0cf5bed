#include "Runtime/Animation/Evaluation/Clip.h"

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.m_CurveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataSize;
}

const char* FindClipDataError(const Clip& clip)
{
    if (!IsStreamedClipValid(clip.m_StreamedClip))
        return "its key stream names a curve beyond its curve count, holds fewer keys than curves or ends inside a frame";

    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_FrameCount < 0 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount != dense.m_SampleArraySize ||
        (dense.m_SampleArraySize != 0 && dense.m_SampleArray.IsNull()))
        return "its sample array does not hold frames times curves values";
    // Without a frame no sample backs the count, and a sampler's output is sized by it.
    if (dense.m_FrameCount == 0 && dense.m_CurveCount != 0)
        return "its dense curves have no frame of samples";
    if (clip.m_ConstantClip.m_DataSize != 0 && clip.m_ConstantClip.m_Data.IsNull())
        return "its constant values are missing";
    if (uint64_t(clip.m_StreamedClip.m_CurveCount) + dense.m_CurveCount + clip.m_ConstantClip.m_DataSize > INT32_MAX)
        return "its curve count is out of range";

    const ValueArrayConstant* binding = clip.m_Binding.Get();
    if (binding != nullptr && binding->m_Count != 0 && binding->m_ValueArray.IsNull())
        return "its binding values are missing";
    return nullptr;
}
