#pragma once
#include <cmath>
#include <vector>

#include "Runtime/Animation/Evaluation/BlendTree.h"

// Blend trees described by value and built the way a run-time tree is: every record and array its
// own block of the allocator, so DestroyBlendTreeConstant gives all of it back.
struct BlendNodeDesc
{
    uint32_t type = kBlendType1D;
    uint32_t x = 0, y = 0;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<float2> positions;
    bool freeform = false; // derive magnitudes, pair data and neighbour lists from the positions
    std::vector<uint32_t> parameters; // direct
    bool normalize = false;
    uint32_t clip = kBlendTreeNoClip;
    float durationScale = 1.0f;
    float offset = 0.0f;
    bool mirror = false;
};

inline BlendNodeDesc BlendLeaf(uint32_t clip, float durationScale = 1.0f)
{
    BlendNodeDesc desc;
    desc.clip = clip;
    desc.durationScale = durationScale;
    return desc;
}

inline BlendNodeDesc Blend1d(uint32_t parameter, std::vector<float> thresholds, std::vector<uint32_t> children)
{
    BlendNodeDesc desc;
    desc.x = parameter;
    desc.thresholds = std::move(thresholds);
    desc.children = std::move(children);
    return desc;
}

inline BlendNodeDesc Blend2d(uint32_t type, uint32_t x, uint32_t y, std::vector<float2> positions,
                             std::vector<uint32_t> children)
{
    BlendNodeDesc desc;
    desc.type = type;
    desc.x = x;
    desc.y = y;
    desc.positions = std::move(positions);
    desc.children = std::move(children);
    desc.freeform = type != kBlendTypeSimpleDirectional2D;
    return desc;
}

inline BlendNodeDesc BlendDirect(std::vector<uint32_t> parameters, bool normalize, std::vector<uint32_t> children)
{
    BlendNodeDesc desc;
    desc.type = kBlendTypeDirect;
    desc.parameters = std::move(parameters);
    desc.normalize = normalize;
    desc.children = std::move(children);
    return desc;
}

template <class T>
T* CopyToBlock(const std::vector<T>& values, pravik::memory::Allocator& allocator)
{
    T* block = allocator.AllocateArray<T>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block[i] = values[i];
    return block;
}

// Radial distances count this much against angles in the directional rule's pair data.
inline constexpr float kTestRadialScale = 2.0f;

// What an asset build derives for the freeform rules, every other child a neighbour: cartesian
// pairs are the vector from i to j and its squared length's reciprocal; directional pairs are
// the signed angle from i to j and the scaled radial difference, with the scale as factor.
inline void DeriveFreeformData(uint32_t type, const std::vector<float2>& p, BlendTree2dData& data,
                               pravik::memory::Allocator& allocator)
{
    const size_t n = p.size();
    std::vector<float> magnitudes, factors(n * n, 0.0f);
    std::vector<float2> pairs(n * n, float2{0.0f, 0.0f});
    for (const float2& q : p)
        magnitudes.push_back(std::sqrt(q.x * q.x + q.y * q.y));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            if (i == j)
                continue;
            float2& pair = pairs[i + j * n];
            if (type == kBlendTypeFreeformCartesian2D)
            {
                pair = {p[j].x - p[i].x, p[j].y - p[i].y};
                factors[i + j * n] = 1.0f / (pair.x * pair.x + pair.y * pair.y);
            }
            else
            {
                const float angle = std::atan2(p[i].x * p[j].y - p[i].y * p[j].x, p[i].x * p[j].x + p[i].y * p[j].y);
                pair = {angle, (magnitudes[j] - magnitudes[i]) * kTestRadialScale};
                factors[i + j * n] = kTestRadialScale;
            }
        }
    data.m_MagnitudeCount = uint32_t(n);
    data.m_Magnitudes = CopyToBlock(magnitudes, allocator);
    data.m_PairVectorCount = data.m_PairFactorCount = uint32_t(n * n);
    data.m_PairVectors = CopyToBlock(pairs, allocator);
    data.m_PairFactors = CopyToBlock(factors, allocator);
    data.m_NeighbourListCount = uint32_t(n);
    NeighbourList* lists = allocator.AllocateArray<NeighbourList>(n);
    for (size_t i = 0; i < n; ++i)
    {
        std::vector<uint32_t> others;
        for (size_t j = 0; j < n; ++j)
            if (j != i)
                others.push_back(uint32_t(j));
        lists[i].m_Count = uint32_t(others.size());
        lists[i].m_Children = CopyToBlock(others, allocator);
    }
    data.m_NeighbourLists = lists;
}

inline BlendTreeConstant* BuildBlendTree(const std::vector<BlendNodeDesc>& descs, pravik::memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.AllocateRecord<BlendTreeConstant>();
    tree->m_NodeCount = uint32_t(descs.size());
    OffsetPtr<BlendTreeNode>* nodes = allocator.AllocateArray<OffsetPtr<BlendTreeNode>>(descs.size());
    tree->m_Nodes = nodes;
    for (size_t i = 0; i < descs.size(); ++i)
    {
        const BlendNodeDesc& desc = descs[i];
        BlendTreeNode* node = allocator.AllocateRecord<BlendTreeNode>();
        node->m_BlendType = desc.type;
        node->m_ParameterXID = desc.x;
        node->m_ParameterYID = desc.y;
        node->m_ChildCount = uint32_t(desc.children.size());
        node->m_Children = CopyToBlock(desc.children, allocator);
        node->m_ClipIndex = desc.clip;
        node->m_DurationScale = desc.durationScale;
        node->m_Offset = desc.offset;
        node->m_Mirror = desc.mirror;
        if (!desc.thresholds.empty())
        {
            BlendTree1dData* data = allocator.AllocateRecord<BlendTree1dData>();
            data->m_ThresholdCount = uint32_t(desc.thresholds.size());
            data->m_Thresholds = CopyToBlock(desc.thresholds, allocator);
            node->m_Data1d = data;
        }
        if (!desc.positions.empty())
        {
            BlendTree2dData* data = allocator.AllocateRecord<BlendTree2dData>();
            data->m_PositionCount = uint32_t(desc.positions.size());
            data->m_Positions = CopyToBlock(desc.positions, allocator);
            if (desc.freeform)
                DeriveFreeformData(desc.type, desc.positions, *data, allocator);
            node->m_Data2d = data;
        }
        if (desc.type == kBlendTypeDirect)
        {
            BlendTreeDirectData* data = allocator.AllocateRecord<BlendTreeDirectData>();
            data->m_Count = uint32_t(desc.parameters.size());
            data->m_ParameterIDs = CopyToBlock(desc.parameters, allocator);
            data->m_Normalize = desc.normalize;
            node->m_DirectData = data;
        }
        nodes[i] = node;
    }
    return tree;
}
