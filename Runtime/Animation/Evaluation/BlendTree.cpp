#include "Runtime/Animation/Evaluation/BlendTree.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/BlendTreeWeights.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"

namespace
{
bool HoldsCount(uint32_t count, bool present, uint64_t expected)
{
    return count == expected && (expected == 0 || present);
}

const char* FindNeighbourError(const BlendTree2dData& data, uint32_t n)
{
    if (!HoldsCount(data.m_NeighbourListCount, !data.m_NeighbourLists.IsNull(), n))
        return "its neighbour lists are not one per child";
    for (uint32_t i = 0; i < n; ++i)
    {
        const NeighbourList& list = data.m_NeighbourLists[i];
        if (list.m_Count != 0 && list.m_Children.IsNull())
            return "a neighbour list is missing";
        for (uint32_t k = 0; k < list.m_Count; ++k)
            if (list.m_Children[k] >= n)
                return "a neighbour list names a child the node does not have";
    }
    return nullptr;
}

// What the node's rule reads, against its child count n.
const char* FindNodeDataError(const BlendTreeNode& node)
{
    const uint32_t n = node.m_ChildCount;
    const uint64_t pairs = uint64_t(n) * n;
    switch (node.m_BlendType)
    {
    case kBlendType1D:
    {
        const BlendTree1dData* data = node.m_Data1d.Get();
        if (data == nullptr || !HoldsCount(data->m_ThresholdCount, !data->m_Thresholds.IsNull(), n))
            return "its thresholds are not one per child";
        return nullptr;
    }
    case kBlendTypeSimpleDirectional2D:
    case kBlendTypeFreeformDirectional2D:
    case kBlendTypeFreeformCartesian2D:
    {
        const BlendTree2dData* data = node.m_Data2d.Get();
        if (data == nullptr || !HoldsCount(data->m_PositionCount, !data->m_Positions.IsNull(), n))
            return "its 2D positions are not one per child";
        if (node.m_BlendType == kBlendTypeSimpleDirectional2D)
            return nullptr;
        if (node.m_BlendType == kBlendTypeFreeformDirectional2D &&
            !HoldsCount(data->m_MagnitudeCount, !data->m_Magnitudes.IsNull(), n))
            return "its 2D magnitudes are not one per child";
        if (!HoldsCount(data->m_PairVectorCount, !data->m_PairVectors.IsNull(), pairs) ||
            !HoldsCount(data->m_PairFactorCount, !data->m_PairFactors.IsNull(), pairs))
            return "its 2D pair data is not one per pair of children";
        return FindNeighbourError(*data, n);
    }
    case kBlendTypeDirect:
    {
        const BlendTreeDirectData* data = node.m_DirectData.Get();
        if (data == nullptr || !HoldsCount(data->m_Count, !data->m_ParameterIDs.IsNull(), n))
            return "its direct parameters are not one per child";
        return nullptr;
    }
    default: return nullptr;
    }
}

float ClipLength(const ClipMuscleConstant* const* clips, uint32_t clipCount, uint32_t index)
{
    if (index >= clipCount || clips[index] == nullptr)
        return 0.0f;
    return clips[index]->m_StopTime - clips[index]->m_StartTime;
}

template <class T>
void FreeArray(OffsetPtr<T>& array, pravik::memory::Allocator& allocator)
{
    allocator.Deallocate(array.Get());
}
} // namespace

const char* FindBlendTreeError(const BlendTreeConstant& tree)
{
    if (tree.m_NodeCount != 0 && tree.m_Nodes.IsNull())
        return "its nodes are missing";
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNode* node = tree.m_Nodes[i].Get();
        if (node == nullptr)
            return "a node is missing";
        if (node->m_ClipIndex != kBlendTreeNoClip || node->m_ChildCount == 0)
            continue;
        if (node->m_ChildCount >= tree.m_NodeCount || node->m_Children.IsNull())
            return "a node has more children than the tree has nodes";
        for (uint32_t k = 0; k < node->m_ChildCount; ++k)
        {
            const uint32_t child = node->m_Children[k];
            if (child <= i || child >= tree.m_NodeCount)
                return "a child does not come after its parent inside the tree";
        }
        if (const char* error = FindNodeDataError(*node))
            return error;
    }
    return nullptr;
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, pravik::memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    for (uint32_t i = 0; i < tree->m_NodeCount && !tree->m_Nodes.IsNull(); ++i)
    {
        BlendTreeNode* node = tree->m_Nodes[i].Get();
        if (node == nullptr)
            continue;
        FreeArray(node->m_Children, allocator);
        if (BlendTree1dData* data = node->m_Data1d.Get())
            FreeArray(data->m_Thresholds, allocator);
        if (BlendTreeDirectData* data = node->m_DirectData.Get())
            FreeArray(data->m_ParameterIDs, allocator);
        if (BlendTree2dData* data = node->m_Data2d.Get())
        {
            FreeArray(data->m_Positions, allocator);
            FreeArray(data->m_Magnitudes, allocator);
            FreeArray(data->m_PairVectors, allocator);
            FreeArray(data->m_PairFactors, allocator);
            for (uint32_t k = 0; k < data->m_NeighbourListCount && !data->m_NeighbourLists.IsNull(); ++k)
                FreeArray(data->m_NeighbourLists[k].m_Children, allocator);
            FreeArray(data->m_NeighbourLists, allocator);
        }
        FreeArray(node->m_Data1d, allocator);
        FreeArray(node->m_Data2d, allocator);
        FreeArray(node->m_DirectData, allocator);
        allocator.Deallocate(node);
    }
    FreeArray(tree->m_Nodes, allocator);
    allocator.Deallocate(tree);
}

BlendTreeInput* CreateBlendTreeInput(pravik::memory::Allocator& allocator)
{
    return allocator.AllocateRecord<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, pravik::memory::Allocator& allocator)
{
    allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxNodeCount, pravik::memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.AllocateRecord<BlendTreeOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Leaves = allocator.AllocateArray<BlendTreeLeaf>(maxNodeCount);
    output->m_LeafCapacity = output->m_Leaves != nullptr ? maxNodeCount : 0;
    for (uint32_t k = 0; k < output->m_LeafCapacity; ++k)
        output->m_Leaves[k].m_ReciprocalDurationScale = 1.0f;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, pravik::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t maxNodeCount, pravik::memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.AllocateRecord<BlendTreeWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_NodeWeights = allocator.AllocateArray<float>(maxNodeCount);
    workspace->m_ChildWeights = allocator.AllocateArray<float>(maxNodeCount);
    workspace->m_LimitingNeighbours = allocator.AllocateArray<uint32_t>(maxNodeCount);
    workspace->m_ChildCoordinates = allocator.AllocateArray<float2>(maxNodeCount);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, pravik::memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_LimitingNeighbours);
    allocator.Deallocate(workspace->m_ChildCoordinates);
    allocator.Deallocate(workspace);
}

void EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                            BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips, uint32_t clipCount)
{
    for (uint32_t k = 0; k < output.m_LeafCapacity; ++k)
        output.m_Leaves[k].m_ClipIndex = kBlendTreeNoClip;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount = tree.m_NodeCount <= output.m_LeafCapacity ? tree.m_NodeCount : 0;

    // Nodes no parent reaches keep weight 0 rather than an earlier evaluation's.
    float* nodeWeights = workspace.m_NodeWeights;
    for (uint32_t i = 0; i < nodeCount; ++i)
        nodeWeights[i] = i == 0 ? 1.0f : 0.0f;

    uint32_t leafCount = 0, ordinal = 0;
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNode& node = *tree.m_Nodes[i];
        const float w = nodeWeights[i];
        if (node.m_ClipIndex != kBlendTreeNoClip)
        {
            const uint32_t leafOrdinal = ordinal++;
            if (!(w > 0.0f))
                continue;
            BlendTreeLeaf& leaf = output.m_Leaves[leafCount++];
            leaf.m_Weight = w;
            leaf.m_ClipIndex = node.m_ClipIndex;
            leaf.m_ReciprocalDurationScale = node.m_DurationScale == 0.0f ? 1.0f : 1.0f / node.m_DurationScale;
            leaf.m_Offset = node.m_Offset;
            leaf.m_Mirror = node.m_Mirror;
            leaf.m_LeafOrdinal = leafOrdinal;
            output.m_Duration += std::fabs(ClipLength(clips, clipCount, node.m_ClipIndex) * node.m_DurationScale) * w;
            weightSum += w;
        }
        else if (node.m_ChildCount > 0)
        {
            ComputeBlendChildWeights(node, input, workspace);
            for (uint32_t k = 0; k < node.m_ChildCount; ++k)
                nodeWeights[node.m_Children[k]] = workspace.m_ChildWeights[k] * w;
        }
    }
    if (weightSum == 0.0f)
        output.m_Duration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_Duration /= weightSum;
}
