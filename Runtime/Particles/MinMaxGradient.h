#pragma once
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

// What a MinMaxGradient's colour is at time t with an 8-bit random weight w.
enum MinMaxGradientMode
{
    GradientModeColor = 0,         // maxColor
    GradientModeGradient = 1,      // maxGradient(t)
    GradientModeColorRange = 2,    // Lerp8(minColor, maxColor, w)
    GradientModeGradientRange = 3, // Lerp8(minGradient(t), maxGradient(t), w)
};

// A normalized time as a gradient time 0 … 65535: t ≤ 0 and NaN give 0, t > 1 gives 65535,
// otherwise t × 65535 + 0.5 truncated.
uint32_t GradientTime16(float t);

// Per channel (c × (g + 1)) >> 8: how every colour module applies its result to a particle's
// colour (g = 255 keeps c, g = 0 clears it).
ColorRGBA32 ModulateColor(const ColorRGBA32& c, const ColorRGBA32& g);

// A particle colour setting: a colour, a gradient over normalized time, or a range between two of
// either from which every particle picks its colour with its own weight.
class MinMaxGradient
{
public:
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 maxColor = ColorRGBA32(255, 255, 255, 255);
    int16_t minMaxState = GradientModeColor; // MinMaxGradientMode

    // The mode's colour, evaluating gradients from their keys.
    ColorRGBA32 Evaluate(float t, int w) const;

    // Modules flatten the gradients once per batch of particles: maxGradient into out0 and, only in
    // mode 3, minGradient into out1.
    void Bake(OptimizedGradient& out0, OptimizedGradient& out1) const;
    // A flattened gradient at t; agrees with the direct evaluation up to rounding.
    static ColorRGBA32 EvaluateBaked(const OptimizedGradient& baked, float t);

    static const char* GetTypeString() { return "MinMaxGradient"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            CompleteRead();
    }

private:
    // A stored state outside 0 … 3 logs an error and reads as a constant colour.
    void CompleteRead();
};
