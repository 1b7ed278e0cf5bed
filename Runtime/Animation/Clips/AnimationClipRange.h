#pragma once
#include <algorithm>
#include <limits>
#include <utility>

// The time span of a clip's legacy curves and events: (start, stop), (0, 1) when it has none. An
// object-reference curve lasts one frame past its last key. The runtime form is not looked at.
template <class ClipData>
std::pair<float, float> ComputeAnimationClipRange(const ClipData& clip)
{
    float start = std::numeric_limits<float>::infinity();
    float stop = -start;
    const auto keyed = [&](const auto& curves) {
        for (const auto& record : curves)
            if (record.curve.GetKeyCount() > 0)
            {
                start = std::min(start, record.curve.GetKey(0).time);
                stop = std::max(stop, record.curve.GetKey(record.curve.GetKeyCount() - 1).time);
            }
    };
    keyed(clip.m_RotationCurves);
    keyed(clip.m_EulerCurves);
    keyed(clip.m_PositionCurves);
    keyed(clip.m_ScaleCurves);
    keyed(clip.m_FloatCurves);
    for (const auto& record : clip.m_PPtrCurves)
        if (!record.curve.empty())
        {
            start = std::min(start, record.curve.front().time);
            stop = std::max(stop, record.curve.back().time + 1.0f / clip.m_SampleRate);
        }
    if (!clip.m_Events.empty())
    {
        start = std::min(start, clip.m_Events.front().time);
        stop = std::max(stop, clip.m_Events.back().time);
    }
    if (start == std::numeric_limits<float>::infinity() && stop == -std::numeric_limits<float>::infinity())
        return {0.0f, 1.0f};
    return {start, stop};
}
