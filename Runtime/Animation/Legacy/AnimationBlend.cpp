#include "Runtime/Animation/Legacy/AnimationBlend.h"

#include <algorithm>

namespace
{
constexpr float kWeightEpsilon = 0.0001f;
constexpr float kRotationEpsilon = 0.00001f;
} // namespace

void CalculateBlendWeights(const int* layers, const float* rawWeights, int count, float* weights)
{
    float remaining = 1.0f;
    float total = 0.0f;
    for (int begin = 0; begin < count;)
    {
        int end = begin;
        float sum = 0.0f;
        while (end < count && layers[end] == layers[begin])
            sum += rawWeights[end++];
        const float scale = remaining / std::max(1.0f, sum);
        remaining = std::max(0.0f, remaining * (1.0f - sum));
        for (int i = begin; i < end; ++i)
        {
            weights[i] = rawWeights[i] * scale;
            total += weights[i];
        }
        begin = end;
    }
    for (int i = 0; i < count; ++i)
        weights[i] = total > kWeightEpsilon ? weights[i] / total : 0.0f;
}

void AccumulateRotation(Quaternionf& accumulator, const Quaternionf& q, float weight)
{
    const Quaternionf aligned = Dot(accumulator, q) < 0.0f ? -q : q;
    accumulator = accumulator + aligned * weight;
}

Quaternionf FinishRotation(const Quaternionf& accumulator)
{
    const float length = Magnitude(accumulator);
    if (length < kRotationEpsilon)
        return Quaternionf();
    return accumulator / length;
}

float AdditiveWeight(float weight)
{
    return std::min(std::max(weight, 0.0f), 1.0f);
}

Quaternionf ApplyAdditiveRotation(const Quaternionf& value, const Quaternionf& firstKey, const Quaternionf& sample,
                                  float weight)
{
    Quaternionf delta = Inverse(firstKey) * sample;
    if (delta.w < 0.0f)
        delta = -delta;
    const Quaternionf partial(weight * delta.x, weight * delta.y, weight * delta.z, 1.0f + weight * (delta.w - 1.0f));
    return value * Normalize(partial);
}
