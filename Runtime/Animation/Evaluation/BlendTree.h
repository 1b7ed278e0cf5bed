#pragma once
#include <cstdint>

#include "Runtime/Animation/Evaluation/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/ValueArray.h"

struct ClipMuscleConstant;

// A blend tree: nodes whose leaves are clips and whose inner nodes split their weight among their
// children by one or two float parameters (or, for direct nodes, one parameter per child).

enum BlendType : uint32_t
{
    kBlendType1D = 0,
    kBlendTypeSimpleDirectional2D = 1,
    kBlendTypeFreeformDirectional2D = 2,
    kBlendTypeFreeformCartesian2D = 3,
    kBlendTypeDirect = 4,
};

struct float2
{
    float x, y;

    static const char* GetTypeString() { return "float2"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Thresholds in ascending order, one per child.
struct BlendTree1dData
{
    uint32_t m_ThresholdCount;
    OffsetPtr<float> m_Thresholds;
};

// The children j that can limit child i's weight in the freeform rules.
struct NeighbourList
{
    uint32_t m_Count;
    OffsetPtr<uint32_t> m_Children;
};

// Child positions in parameter space and, for the freeform rules, what the asset build derived
// from them: pair entry i + j × n belongs to the ordered pair (i, j).
struct BlendTree2dData
{
    uint32_t m_PositionCount;
    OffsetPtr<float2> m_Positions;
    uint32_t m_MagnitudeCount;
    OffsetPtr<float> m_Magnitudes;
    uint32_t m_PairVectorCount;
    OffsetPtr<float2> m_PairVectors;
    uint32_t m_PairFactorCount;
    OffsetPtr<float> m_PairFactors;
    uint32_t m_NeighbourListCount;
    OffsetPtr<NeighbourList> m_NeighbourLists;
};

// One parameter per child (-1 for none) and whether weights above a total of 1 are scaled down.
struct BlendTreeDirectData
{
    uint32_t m_Count;
    OffsetPtr<uint32_t> m_ParameterIDs;
    bool m_Normalize;
};

enum : uint32_t
{
    kBlendTreeNoClip = 0xFFFFFFFFu,
    kBlendTreeNoParameter = 0xFFFFFFFFu,
};

struct BlendTreeNode
{
    uint32_t m_BlendType;
    uint32_t m_ParameterXID;
    uint32_t m_ParameterYID;
    uint32_t m_ChildCount; // 0 for a leaf
    OffsetPtr<uint32_t> m_Children;
    OffsetPtr<BlendTree1dData> m_Data1d;
    OffsetPtr<BlendTree2dData> m_Data2d;
    OffsetPtr<BlendTreeDirectData> m_DirectData;
    uint32_t m_ClipIndex; // index into the state's clip list; kBlendTreeNoClip for an inner node
    float m_DurationScale; // multiplies the leaf clip's length
    float m_Offset;
    bool m_Mirror;
};

// Node 0 is the root; every child index is larger than its parent's.
struct BlendTreeConstant
{
    uint32_t m_NodeCount;
    OffsetPtr<OffsetPtr<BlendTreeNode>> m_Nodes;
};

// Null when the tree can be walked: every node present, children after their parent and inside
// the tree, and every array a node's rule reads holding one entry per child (pairs: n × n,
// neighbours: children of the node); otherwise what is wrong, for the reader's error.
const char* FindBlendTreeError(const BlendTreeConstant& tree);

// Frees a tree built at run time node by node: each node's arrays, its data records, the node,
// then the node array and the tree. Null does nothing.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, pravik::memory::Allocator& allocator);

// Per evaluation scratch, sized once for the largest tree it serves.
struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant; // set by the caller
    const ValueArray* m_Values;
};

struct BlendTreeLeaf
{
    float m_Weight;
    uint32_t m_ClipIndex; // kBlendTreeNoClip for an unused entry
    float m_ReciprocalDurationScale;
    bool m_Mirror;
    float m_Offset;
    uint32_t m_LeafOrdinal; // among all leaves of the tree in node order, weight 0 included
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves;
    uint32_t m_LeafCapacity;
    float m_Duration;
};

struct BlendTreeWorkspace
{
    float* m_NodeWeights;
    float* m_ChildWeights;
    uint32_t* m_LimitingNeighbours; // per child of a freeform node: the neighbour that set its weight
    float2* m_ChildCoordinates;
};

BlendTreeInput* CreateBlendTreeInput(pravik::memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, pravik::memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxNodeCount, pravik::memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, pravik::memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t maxNodeCount, pravik::memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, pravik::memory::Allocator& allocator);

// The leaves of positive weight in node order and the tree's duration at the input's parameters:
// the weighted length of the leaves' clips, divided by a weight sum below 1, or 1 when no leaf has
// weight. `clips` holds the state's clips by index (null entries and indices past the count have
// length 0). A tree larger than the scratch yields no leaves.
void EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                            BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips, uint32_t clipCount);
