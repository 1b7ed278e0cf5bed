#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Rendering/Effects/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Threads/JobTypes.h"

struct CanvasRenderInstruction;
class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

// One drawable sub-mesh of an instruction: what the depths and the cut into draw calls compare,
// and the sub-mesh's ranges, so that generation reads no sub-mesh line of the instruction. The
// rest is read from the instruction, which stays as it is until generation is done.
struct CanvasBatchElement
{
    const CanvasRenderInstruction* instruction;
    // The canvas-space rectangle as (minX, minY, -maxX, -maxY); its other form, (maxX, maxY,
    // -minX, -minY), is the same lanes turned and negated.
    Vector4f rectLow;
    int32_t material;
    int32_t textureID;
    int32_t index;
    // The sub-mesh's (0 for a nested canvas).
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    bool alphaOnlyTexture;
    bool clipEnabled;
    bool isNestedCanvas;
    bool isFlat;
};

struct CanvasBatchSortKey
{
    int32_t elementIndex;
    int32_t depth;
    int32_t material;
    int32_t textureID;
};

// What an element's depth and place in the draw order are made from, bit for bit: the order
// depends on nothing else, so a build whose elements all match the last build's, in order (a
// tint, a mesh or a texture's contents changed in place), keeps the last order.
struct alignas(16) CanvasBatchSortInput
{
    // The high form is made from the same box.
    Vector4f rectLow;
    // Zero without clipping.
    Rectf clipRect;
    int32_t material;
    int32_t textureID;
    // Alpha-only texture 1, clipping 2.
    uint32_t lookFlags;
    // Nested canvas 1, flat 2.
    uint32_t placeFlags;
};

// Consecutive draw calls of one material, or the place of a nested canvas.
struct CanvasBatchGroup
{
    bool isNestedCanvas;
    int32_t material;
    int32_t firstDrawCall;
    int32_t drawCallCount;
};

// What a draw call's property sheet was last written from.
struct CanvasDrawCallLook
{
    int32_t textureID = 0;
    float textureInfo[4] = {};
    Rectf clipRect;
    bool alphaOnlyTexture = false;
    bool clipEnabled = false;
    bool written = false;
};

struct CanvasDrawCall
{
    // Owned by the batch data and reused by the next build.
    ShaderPropertySheet* properties;
    CanvasBatchDrawRange range;
    CanvasDrawCallLook look;
};

// One valid element's vertices, as the geometry job writes them.
struct CanvasVertexRun
{
    SharedMeshData* meshData;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    Matrix4x4f matrix;
    float colour[4];
    uint32_t baseVertex;
    bool valid;
};

struct CanvasBatchSettings
{
    bool checkEmptyRectangles = true;
    float bucketSize = 0.1f;
    int minimumCellSize = 120;
};

// A canvas's batches: what to draw and the buffers that hold it.
struct CanvasBatchData
{
    CanvasBatchData()
        : groups(kMemDynamicArray), drawCalls(kMemDynamicArray), sortInputs(kMemDynamicArray), sortKeys(kMemDynamicArray)
    {
    }
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;

    dynamic_array<CanvasBatchGroup> groups;
    dynamic_array<CanvasDrawCall> drawCalls;
    int32_t drawCallsUsed = 0;
    MinMaxAABB bounds;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int32_t vertexStride = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    JobGroupHandle batchFence;
    uint32_t geometryJob = 0;
    // The last build's sort inputs and the order they gave.
    dynamic_array<CanvasBatchSortInput> sortInputs;
    dynamic_array<CanvasBatchSortKey> sortKeys;
};

// Turns a canvas's instructions into few draw calls: elements are built per drawable sub-mesh in
// parallel ranges, given depths from their overlaps, sorted by depth, material and texture, cut
// into draw calls and written into one vertex and one 16-bit index buffer by a geometry job.
namespace CanvasBatcher
{
enum
{
    kVertexStride = 60,
    kVertexChannels = 159,
    kMinimumInstructionsPerJob = 1024,
    kMaxVerticesPerDrawCall = 65536,
};

// Returns at once; the result is complete once Sync has waited.
void Build(CanvasBatchData& data, int instructionCount, const CanvasRenderInstruction* instructions, float canvasAlpha,
           int totalVertices, int totalIndices, const CanvasBatchSettings& settings);
void Sync(CanvasBatchData& data);
void Release(CanvasBatchData& data);

// The steps of a build, each usable on its own.
struct ElementTotals
{
    int32_t count = 0;
    int32_t vertices = 0;
    int32_t indices = 0;
    MinMaxAABB bounds;
};
// Writes the valid elements of instructions [first, first + count) from `out` on; an invalid
// element is overwritten by the next.
ElementTotals BuildElements(const CanvasRenderInstruction* instructions, int first, int count, bool checkEmptyRectangles,
                            CanvasBatchElement* out);
// Writes the elements' sort inputs over the last build's; answers whether they all matched.
bool RecordSortInputs(dynamic_array<CanvasBatchSortInput>& inputs, const CanvasBatchElement* elements, int count);
// Depths by overlap, then the order to draw the elements in.
void SortElements(const CanvasBatchElement* elements, int count, const MinMaxAABB& bounds, const CanvasBatchSettings& settings,
                  CanvasBatchSortKey* keys);
// Groups, draw calls and vertex runs over the sorted elements; answers the runs, which point at
// the instructions' mesh data (a build takes references for them when a job writes them later).
void GenerateBatches(CanvasBatchData& data, const CanvasBatchElement* sorted, int count, float canvasAlpha,
                     bool linearColourSpace, dynamic_array<CanvasVertexRun>& runs);
// Writes the runs' vertices (60 bytes each) and rebased indices; answers the vertices written.
uint32_t WriteGeometry(const CanvasVertexRun* runs, int count, bool linearColourSpace, uint8_t* vertices,
                       uint16_t* indices);
} // namespace CanvasBatcher
