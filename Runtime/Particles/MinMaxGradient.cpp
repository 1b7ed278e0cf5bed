#include "Runtime/Particles/MinMaxGradient.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

uint32_t GradientTime16(float t)
{
    if (!(t > 0.0f))
        return 0;
    if (t > 1.0f)
        return Gradient::kTimeMax;
    return uint32_t(t * 65535.0f + 0.5f);
}

ColorRGBA32 ModulateColor(const ColorRGBA32& c, const ColorRGBA32& g)
{
    const auto channel = [](uint8_t value, uint8_t factor) { return uint8_t((value * (factor + 1)) >> 8); };
    return ColorRGBA32(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, int w) const
{
    switch (minMaxState)
    {
    case GradientModeGradient:
        return maxGradient.Evaluate(GradientTime16(t));
    case GradientModeColorRange:
        return Lerp8(minColor, maxColor, w);
    case GradientModeGradientRange:
    {
        const uint32_t time = GradientTime16(t);
        return Lerp8(minGradient.Evaluate(time), maxGradient.Evaluate(time), w);
    }
    default:
        return maxColor;
    }
}

void MinMaxGradient::Bake(OptimizedGradient& out0, OptimizedGradient& out1) const
{
    Gradient::BuildOptimizedTable(maxGradient, out0);
    if (minMaxState == GradientModeGradientRange)
        Gradient::BuildOptimizedTable(minGradient, out1);
}

ColorRGBA32 MinMaxGradient::EvaluateBaked(const OptimizedGradient& baked, float t)
{
    const uint32_t count = baked.timeCount;
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    const uint32_t time = std::clamp(GradientTime16(t), baked.times[0], baked.times[count - 1]);
    uint32_t k = 1;
    while (k < count - 1 && baked.times[k] < time)
        ++k;
    const int weight = int(((time - baked.times[k - 1]) * baked.reciprocals[k]) >> 16);
    return Lerp8(ColorRGBA32(baked.colors[k - 1]), ColorRGBA32(baked.colors[k]), weight);
}

void MinMaxGradient::CompleteRead()
{
    if (minMaxState < GradientModeColor || minMaxState > GradientModeGradientRange)
    {
        ErrorString(FormatString("MinMaxGradient: unknown mode %d read as a constant colour", int(minMaxState)));
        minMaxState = GradientModeColor;
    }
}
