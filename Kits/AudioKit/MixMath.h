#pragma once
#include <cmath>
#include <cstdint>

#include "Kits/AudioKit/Types.h"

// The mixer's formulas, kept apart so that tests and benchmarks compute the same mix.
namespace audiokit
{
struct StereoGains
{
    float left;
    float right;
};

// Constant-power pan of a mono source: pan -1 (left) .. 1 (right); both sides get sqrt(1/2) at 0.
inline StereoGains MonoPanGains(float pan)
{
    const float angle = (pan + 1.0f) * 0.78539816339744830962f; // pi / 4
    return {std::cos(angle), std::sin(angle)};
}

// A stereo source keeps its sides; panning only turns the far side down.
inline StereoGains StereoPanGains(float pan)
{
    return {pan > 0 ? 1.0f - pan : 1.0f, pan < 0 ? 1.0f + pan : 1.0f};
}

// Linear interpolation between the frame at the position's integer part and the next one.
inline float Interpolate(float a, float b, double fraction)
{
    return a + (b - a) * static_cast<float>(fraction);
}

// Frames of the sound a channel steps over per output frame.
inline double ResampleStep(float frequency, float pitch, float doppler, int outputRate)
{
    return static_cast<double>(frequency) * pitch * doppler / outputRate;
}

// Gain of a 3D sound at a distance without a rolloff callback: 1 inside the minimum distance,
// then min / (min + rolloffScale * (d - min)), held from the maximum distance on.
inline float InverseRolloff(float distance, float minDistance, float maxDistance, float rolloffScale)
{
    if (distance > maxDistance) distance = maxDistance;
    if (distance <= minDistance) return 1.0f;
    return minDistance / (minDistance + rolloffScale * (distance - minDistance));
}

// millibels to a linear gain.
inline float MillibelsToGain(float millibels)
{
    return std::pow(10.0f, millibels / 2000.0f);
}
} // namespace audiokit
