#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Threads/JobTypes.h"

struct CanvasRenderData;

// Where one instruction of a canvas renderer lives: the render data that holds it, its index in
// the instruction list, its slot in the link list and its drawing depth. All -1 while unregistered.
struct CanvasRendererLink
{
    CanvasRenderData* owner = nullptr;
    int32_t instructionIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsRegistered() const { return owner != nullptr; }
    void Reset() { *this = CanvasRendererLink(); }
};

// What the batcher reads of one renderer (or of one nested canvas): plain data; the mesh data is a
// counted reference that the owning render data takes and releases.
// A canvas has more instructions than the cache holds, and the batcher visits them in draw order:
// the fields it reads of every instruction fill the first cache lines (the element pass reads
// lines 0 and 1 and the sub-mesh's, generation lines 0 and the matrix's), what it reads once per
// draw call or never comes last.
struct alignas(64) CanvasRenderInstruction
{
    enum { kMaxSubMeshes = 8 };

    // Line 0.
    Vector4f rectLow;
    Vector4f rectHigh;
    ColorRGBAf colour = ColorRGBAf(1, 1, 1, 1);
    SharedMeshData* meshData = nullptr;
    int32_t drawCount = 0;
    float alpha = 1.0f;
    // Line 1 (the last material spills into line 2, read only by eight sub-meshes).
    MinMaxAABB canvasBounds;
    int32_t textureID = 0;
    bool alphaOnlyTexture = false;
    bool clipEnabled = false;
    bool isNestedCanvas = false;
    bool isFlat = true;
    bool cull = false;
    int32_t materials[kMaxSubMeshes] = {};
    // The first sub-mesh lies in line 2.
    SubMesh subMeshes[kMaxSubMeshes];
    float textureInfo[4] = {};
    Rectf clipRect;
    MinMaxAABB localBounds;
    // A line of its own.
    alignas(64) Matrix4x4f matrix;

    // Takes a new reference to the data (or none) and lets the previous one go.
    void SetMeshData(SharedMeshData* data);
    // The canvas-space box and its two rectangle forms, from the local box and the matrix.
    void UpdateCanvasBounds();
};
static_assert(offsetof(CanvasRenderInstruction, canvasBounds) == 64 && offsetof(CanvasRenderInstruction, materials) + 28 <= 128 &&
                  offsetof(CanvasRenderInstruction, subMeshes) >= 128 &&
                  offsetof(CanvasRenderInstruction, subMeshes) % 64 + sizeof(SubMesh) <= 64,
              "the fields the batcher reads per instruction keep to their cache lines");

// The instructions of one canvas in hierarchy order, with the links that registered them.
struct CanvasRenderData
{
    enum Flags : uint16_t
    {
        kRebuildBatches = 2,
        kRebuildInstructions = 4,
    };

    CanvasRenderData() : links(kMemDynamicArray), instructions(kMemDynamicArray) {}
    ~CanvasRenderData() { Clear(); }
    CanvasRenderData(const CanvasRenderData&) = delete;
    CanvasRenderData& operator=(const CanvasRenderData&) = delete;

    // Every change of the lists waits for these jobs first: they read the instructions and
    // take their own mesh references only as they go.
    void WaitForReaders();

    // Appends an instruction for the link (unregistering it first) and fills the link.
    CanvasRenderInstruction& Register(CanvasRendererLink& link);
    // Appends an instruction without a link.
    CanvasRenderInstruction& AddUnlinked();
    // Lets the link's instruction go: its mesh reference is released, its slot emptied, the
    // owner's instruction list and batches marked for rebuild, and the link reset.
    static void Detach(CanvasRendererLink& link);
    // Detaches every link, releases every mesh reference and empties both lists and the totals.
    void Clear();
    void SetFlags(uint16_t bits) { flags = uint16_t(flags | bits); }
    bool HasFlags(uint16_t bits) const { return (flags & bits) != 0; }

    Matrix4x4f rootWorldToLocal;
    // The fence of the batch jobs reading the instructions, if any.
    JobGroupHandle* readers = nullptr;
    dynamic_array<CanvasRendererLink*> links;
    dynamic_array<CanvasRenderInstruction> instructions;
    int32_t totalVertices = 0;
    int32_t totalIndices = 0;
    uint16_t flags = 0;
};
