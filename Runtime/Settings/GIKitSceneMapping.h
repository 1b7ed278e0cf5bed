#pragma once
#include <cstdint>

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

struct GIKitSceneMapping
{
    dynamic_array<GIKitRendererInformation> m_Renderers;
    dynamic_array<GIKitSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<GIKitSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<GIKitTerrainChunksInformation> m_TerrainChunks;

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
