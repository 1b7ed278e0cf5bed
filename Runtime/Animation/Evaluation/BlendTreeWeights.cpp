#include "Runtime/Animation/Evaluation/BlendTreeWeights.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kInverseSpreadPi = 0.31830987f;

float Dot2(float2 a, float2 b)
{
    return a.x * b.x + a.y * b.y;
}

float Cross2(float2 a, float2 b)
{
    return a.x * b.y - a.y * b.x;
}

bool IsOrigin(float2 v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// Scales the weights to a sum of 1 and answers true; weights summing to 0 or less stay.
bool NormalizeWeights(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    if (!(sum > 0.0f))
        return false;
    const float scale = 1.0f / sum;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] *= scale;
    return true;
}

// The float parameter `id` of the input, 0 when the values do not hold it as a float.
float ReadParameter(const BlendTreeInput& input, uint32_t id)
{
    const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0 || input.m_Values == nullptr)
        return 0.0f;
    const ValueConstant& value = input.m_ValuesConstant->m_ValueArray[uint32_t(index)];
    if (value.m_Type != kFloatType || value.m_Index >= input.m_Values->m_FloatCount)
        return 0.0f;
    return input.m_Values->m_FloatValues[value.m_Index];
}

float DirectionalInfluence(const BlendTree2dData& data, const float2* coordinates, uint32_t i, uint32_t j, float2 input)
{
    const uint32_t n = data.m_PositionCount;
    const float2 pair = data.m_PairVectors[i + j * n];
    float a = pair.x;
    const float b = pair.y;
    float g = coordinates[i].x;
    if (IsOrigin(data.m_Positions[i]))
        a = coordinates[j].x;
    else if (IsOrigin(data.m_Positions[j]))
        a = coordinates[i].x;
    else if (a == 0.0f)
        g = 0.0f;
    else if (IsOrigin(input))
        g = a;
    return 1.0f - (a * g + b * (coordinates[i].y * data.m_PairFactors[i + j * n])) / (b * b + a * a);
}

// Child i's weight from `w`, lowered to the smallest influence(j) of its neighbours; a limit that
// is not above 0 (or not a number, from coincident children) ends it at 0. The neighbour that set
// the weight is recorded (i itself when none did).
template <class Influence>
float LimitByNeighbours(const BlendTree2dData& data, uint32_t i, float w, uint32_t* limitingNeighbours,
                        Influence influence)
{
    limitingNeighbours[i] = i;
    const NeighbourList& neighbours = data.m_NeighbourLists[i];
    for (uint32_t k = 0; k < neighbours.m_Count; ++k)
    {
        const uint32_t j = neighbours.m_Children[k];
        if (j == i)
            continue;
        const float h = influence(j);
        if (!(h > 0.0f))
        {
            limitingNeighbours[i] = j;
            return 0.0f;
        }
        if (h < w)
        {
            w = h;
            limitingNeighbours[i] = j;
        }
    }
    return w;
}
} // namespace

void GetWeights1d(const BlendTree1dData& data, float* weights, float x)
{
    const uint32_t n = data.m_ThresholdCount;
    if (n == 0)
        return;
    const float* t = data.m_Thresholds.Get();
    const float clamped = std::min(std::max(t[0], x), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (clamped < t[i])
        {
            if (i == 0)
                weights[i] = 1.0f;
            else if (clamped < t[i - 1])
                weights[i] = 0.0f;
            else
                weights[i] = t[i] == t[i - 1] ? 1.0f : (clamped - t[i - 1]) / (t[i] - t[i - 1]);
        }
        else if (i == n - 1)
            weights[i] = 1.0f;
        else if (clamped > t[i + 1])
            weights[i] = 0.0f;
        else
            weights[i] = t[i] == t[i + 1] ? 1.0f : (clamped - t[i + 1]) / (t[i] - t[i + 1]);
    }
}

void GetWeightsSimpleDirectional(const BlendTree2dData& data, float* weights, float2 input)
{
    const uint32_t n = data.m_PositionCount;
    if (weights == nullptr || n == 0)
        return;
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const float2* p = data.m_Positions.Get();
    if (IsOrigin(input))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        std::fill(weights, weights + n, 1.0f / float(n));
        return;
    }

    int32_t left = -1, right = -1, centre = -1;
    float leftDot = -100000.0f, rightDot = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre >= 0)
                return; // two children at the origin: no weight for anyone
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(Dot2(p[i], p[i]));
        const float2 d = {p[i].x / length, p[i].y / length};
        const float dot = Dot2(d, input);
        if (Cross2(d, input) > 0.0f)
        {
            if (dot > leftDot)
            {
                leftDot = dot;
                left = int32_t(i);
            }
        }
        else if (dot > rightDot)
        {
            rightDot = dot;
            right = int32_t(i);
        }
    }

    float centreWeight = 1.0f;
    if (left >= 0 && right >= 0)
    {
        const float2 b = p[left], a = p[right];
        const float det = b.x * a.y - b.y * a.x;
        // Opposite children span no area: the input is weighed by neither.
        if (det != 0.0f)
        {
            float wb = (a.y * input.x - a.x * input.y) / det;
            float wa = (b.x * input.y - b.y * input.x) / det;
            centreWeight = 1.0f - wa - wb;
            if (centreWeight < 0.0f)
            {
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
                centreWeight = 0.0f;
            }
            else if (centreWeight > 1.0f)
            {
                wa = wb = 0.0f;
                centreWeight = 1.0f;
            }
            weights[left] = wb;
            weights[right] = wa;
        }
    }
    if (centre >= 0)
        weights[centre] = centreWeight;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += centreWeight / float(n);
}

void GetWeightsFreeformDirectional(const BlendTree2dData& data, float* weights, uint32_t* limitingNeighbours,
                                   float2* coordinates, float2 input)
{
    const uint32_t n = data.m_PositionCount;
    const float2* p = data.m_Positions.Get();
    const float r = std::sqrt(Dot2(input, input));
    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0.0f;
        if (!IsOrigin(input) && !IsOrigin(p[i]))
        {
            const float cosine = Dot2(p[i], input) / (std::sqrt(Dot2(p[i], p[i])) * r);
            angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
            if (Cross2(p[i], input) < 0.0f)
                angle = -angle;
        }
        coordinates[i] = {angle, r - data.m_Magnitudes[i]};
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = LimitByNeighbours(data, i, 1.0f - std::fabs(coordinates[i].x) * kInverseSpreadPi,
                                       limitingNeighbours,
                                       [&](uint32_t j) { return DirectionalInfluence(data, coordinates, i, j, input); });
    if (!NormalizeWeights(weights, n))
        std::fill(weights, weights + n, 1.0f / float(n));
}

void GetWeightsFreeformCartesian(const BlendTree2dData& data, float* weights, uint32_t* limitingNeighbours,
                                 float2* coordinates, float2 input)
{
    const uint32_t n = data.m_PositionCount;
    const float2* p = data.m_Positions.Get();
    for (uint32_t i = 0; i < n; ++i)
        coordinates[i] = {input.x - p[i].x, input.y - p[i].y};
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = LimitByNeighbours(data, i, 1.0f, limitingNeighbours, [&](uint32_t j) {
            return 1.0f - Dot2(coordinates[i], data.m_PairVectors[i + j * n]) * data.m_PairFactors[i + j * n];
        });
    NormalizeWeights(weights, n);
}

void ComputeBlendChildWeights(const BlendTreeNode& node, const BlendTreeInput& input, BlendTreeWorkspace& workspace)
{
    float* weights = workspace.m_ChildWeights;
    std::fill(weights, weights + node.m_ChildCount, 0.0f);
    const uint32_t type = node.m_BlendType;
    if (type == kBlendTypeDirect)
    {
        const BlendTreeDirectData& data = *node.m_DirectData;
        float total = 0.0f;
        for (uint32_t k = 0; k < data.m_Count; ++k)
        {
            const uint32_t id = data.m_ParameterIDs[k];
            float e = id == kBlendTreeNoParameter ? 0.0f : ReadParameter(input, id);
            if (!std::isfinite(e))
                e = 0.0f;
            weights[k] = std::max(e, 0.0f);
            total += e;
        }
        if (total > 1.0f && data.m_Normalize && data.m_Count != 0)
            for (uint32_t k = 0; k < data.m_Count; ++k)
                weights[k] /= total;
        return;
    }
    if (type > kBlendTypeFreeformCartesian2D)
        return;

    const float2 v = {ReadParameter(input, node.m_ParameterXID),
                      type == kBlendType1D ? 0.0f : ReadParameter(input, node.m_ParameterYID)};
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        return;
    switch (type)
    {
    case kBlendType1D: GetWeights1d(*node.m_Data1d, weights, v.x); break;
    case kBlendTypeSimpleDirectional2D: GetWeightsSimpleDirectional(*node.m_Data2d, weights, v); break;
    case kBlendTypeFreeformDirectional2D:
        GetWeightsFreeformDirectional(*node.m_Data2d, weights, workspace.m_LimitingNeighbours,
                                      workspace.m_ChildCoordinates, v);
        break;
    default:
        GetWeightsFreeformCartesian(*node.m_Data2d, weights, workspace.m_LimitingNeighbours,
                                    workspace.m_ChildCoordinates, v);
        break;
    }
}
