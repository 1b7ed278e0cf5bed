#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/PPtr.h"

// How a scene's renderers map onto the realtime global-illumination systems; stored in the
// scene's lightmap settings and read by the global-illumination code.

struct GIKitRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem;
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "GIKitRendererInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", 0x200000);
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct GIKitSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "GIKitSystemInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct GIKitSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "GIKitSystemAtlasInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

struct GIKitTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "GIKitTerrainChunksInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// The systems (or, in the lightmap settings' own list, the lightmaps) a loaded scene brought.
struct GIKitSceneRange
{
    uint8_t reserved[16] = {};
    const void* sceneKey = nullptr;
    int32_t first = 0;
    int32_t count = 0;
};

struct GIKitSceneMapping
{
    dynamic_array<GIKitRendererInformation> m_Renderers;
    dynamic_array<GIKitSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<GIKitSceneRange> m_SceneRanges;
    dynamic_array<GIKitSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<GIKitTerrainChunksInformation> m_TerrainChunks;
    // (renderer instance identifier, first renderer record index), sorted by identifier.
    dynamic_array<std::pair<int32_t, int32_t>> m_RendererIndex;

    const GIKitRendererInformation* GetSystemRenderer(int systemIndex) const;
    uint32_t GetSystemRendererCount(int systemIndex) const;
    const GIKitRendererInformation* FindRendererInformation(int32_t rendererInstanceID) const;
    Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) const;
    void CollectRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    int FindSystemIndexByInputHash(const Hash128& hash) const;
    const GIKitSystemInformation* FindSystemByInputHash(const Hash128& hash) const;
    // Null when the system's atlas index lies outside the atlas list.
    const GIKitSystemAtlasInformation* GetSystemAtlas(const GIKitSystemInformation& system) const;
    const GIKitSystemAtlasInformation* FindSystemAtlasByInputHash(const Hash128& hash) const;
    // The first system of the renderer's terrain, or -1.
    int FindTerrainChunks(int32_t rendererInstanceID, int* numChunksInX = nullptr, int* numChunksInY = nullptr) const;
    bool GetTerrainChunkLightmapST(int32_t rendererInstanceID, const Hash128& inputSystemHash, Vector4f& out) const;
    bool FindTerrainChunkSize(const Hash128& inputSystemHash, int& numChunksInX, int& numChunksInY) const;

    int FindSceneRange(const void* sceneKey) const;
    void ResetSceneRanges(const void* sceneKey);
    void AppendSceneRange(const void* sceneKey, int first, int count);

    // Appends another scene's mapping with its indices moved behind ours. A table whose indices
    // do not hold together is refused with an error and nothing changes.
    bool MergeSceneMapping(const GIKitSceneMapping& other, const void* sceneKey);
    // Removes scene range k with its renderers, systems, atlases and terrain entries. Answers
    // (first atlas index after the removed atlases, atlas shift) so callers can move the dynamic
    // lightmap indices at or beyond it, or (-1, 0) when the last range was removed or the range
    // was refused.
    std::pair<int, int> RemoveSceneMapping(int rangeIndex);
    void RebuildRendererIndex();

    // Every stored index lies inside the table it names; logs the first one that does not.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "GIKitSceneMapping"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(m_Renderers, "m_Renderers");
        transfer.TransferArray(m_Systems, "m_Systems");
        transfer.TransferArray(m_Probesets, "m_Probesets");
        transfer.TransferArray(m_SystemAtlases, "m_SystemAtlases");
        transfer.TransferArray(m_TerrainChunks, "m_TerrainChunks");
    }
};

// The record's scale and offset in its system, or for a renderer drawn in a static batch (a
// non-zero static batch mesh) the same undone by the renderer's own dynamic tiling and offset.
Vector4f ComputeDynamicLightmapST(uint32_t staticBatchMeshID, const Vector4f& rendererTilingOffsetDynamic,
                                  const GIKitRendererInformation& record);
