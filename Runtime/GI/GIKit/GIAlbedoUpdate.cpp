#include "Runtime/GI/GIKit/GIAlbedoUpdate.h"

#include <cstring>

#include "Kits/GIKit/AlbedoBuffers.h"
#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/Memory.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/RadiosityData.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Settings/LightmapSettings.h"

namespace
{
// The fixed-point maximum of the emission the albedo render writes (RGBM).
constexpr float kEmissiveFixedPointMaximum = 97.0f;
// The albedo render draws at twice the albedo texture size, dilates once and halves once.
constexpr int kAlbedoRenderScale = 2;
constexpr int kAlbedoDownsampleSteps = 1;
constexpr int kAlbedoDilationPasses = 1;
constexpr int kAlbedoPostProcess = 1;

// A system's albedo state in its data; null members when the data lacks any of them.
struct AlbedoState
{
    explicit AlbedoState(RadiosityData& data)
        : albedoTexture(data.GetAlbedoTextureData()), emissiveTexture(data.GetEmissiveTextureData()),
          albedo(data.GetAlbedoBuffer()), emissive(data.GetEmissiveBuffer()),
          workspace(data.GetDynamicMaterialWorkspace()), materials(data.clusterAlbedoData)
    {
    }
    bool Complete() const
    {
        return albedoTexture != nullptr && emissiveTexture != nullptr && albedo != nullptr && emissive != nullptr &&
               workspace != nullptr && materials != nullptr;
    }

    uint8_t* albedoTexture;
    uint8_t* emissiveTexture;
    gikit::AlbedoBuffer* albedo;
    gikit::EmissiveBuffer* emissive;
    gikit::DynamicMaterialWorkspace* workspace;
    const gikit::ClusterAlbedoData* materials;
};
} // namespace

dynamic_array<GIAlbedoRendererEntry> BuildAlbedoRendererEntries(const GIKitSceneMapping& mapping,
                                                                const Hash128& system)
{
    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    const int index = mapping.FindSystemIndexByInputHash(system);
    const GIKitRendererInformation* first = mapping.GetSystemRenderer(index);
    const uint32_t count = mapping.GetSystemRendererCount(index);
    if (first == nullptr || size_t(first - mapping.m_Renderers.begin()) + count > mapping.m_Renderers.size())
        return entries;
    for (uint32_t r = 0; r < count; ++r)
    {
        const GIKitRendererInformation& record = first[r];
        GIAlbedoRendererEntry entry;
        entry.renderer = record.renderer.GetInstanceID();
        const MeshRenderer* renderer = FindMeshRenderer(entry.renderer);
        entry.scaleOffset = renderer != nullptr ? ComputeDynamicLightmapST(uint32_t(renderer->GetStaticBatchMeshID()),
                                                                           renderer->m_LightmapTilingOffsetDynamic,
                                                                           record)
                                                : record.dynamicLightmapSTInSystem;
        mapping.GetTerrainChunkLightmapST(entry.renderer, system, entry.secondScaleOffset);
        entries.push_back(entry);
    }
    return entries;
}

bool RenderAlbedoAndEmission(GIKitRuntimeManager& manager, const Hash128& system, bool withEmission,
                             bool bakedEmission)
{
    RadiosityData* data = manager.GetDataCache().GetSystemEntry(manager.FindDataHash(system));
    const LightmapSettings* settings = GetLightmapSettings();
    if (data == nullptr || settings == nullptr) return false;
    const AlbedoState state(*data);
    int width = 0, height = 0;
    if (!state.Complete() || !data->GetOutputSize(width, height)) return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    uint8_t* image = static_cast<uint8_t*>(
        MallocWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (image == nullptr) return false;

    const dynamic_array<GIAlbedoRendererEntry> entries = BuildAlbedoRendererEntries(settings->GetSceneMapping(), system);
    const int renderWidth = kAlbedoRenderScale * width, renderHeight = kAlbedoRenderScale * height;
    bool rendered = RenderGIAlbedo(renderWidth, renderHeight, entries, image, kAlbedoDownsampleSteps,
                                   kAlbedoDilationPasses, kGIMetaAlbedo, kAlbedoPostProcess, data->ecmImage);
    if (rendered) std::memcpy(state.albedoTexture, image, bytes);
    if (rendered && withEmission)
    {
        const int flags = bakedEmission ? kGIMetaRealtimeEmission | kGIMetaBakedEmission : kGIMetaRealtimeEmission;
        rendered = RenderGIEmission(renderWidth, renderHeight, entries, image, kAlbedoDownsampleSteps,
                                    kAlbedoDilationPasses, flags, kAlbedoPostProcess, data->ecmImage);
        if (rendered) std::memcpy(state.emissiveTexture, image, bytes);
    }
    else if (rendered)
        std::memset(state.emissiveTexture, 0, bytes);
    TOVRA_FREE(kMemTempAlloc, image);
    if (!rendered) return false;

    const gikit::TextureParams albedo{state.albedoTexture, width, height, 4 * width};
    if (gikit::InitialiseAlbedoBufferFromTexture(state.workspace, state.materials, albedo, gikit::kTextureChannelsRGBA,
                                                 state.albedo) != 1)
        return false;
    const gikit::TextureParams emission{state.emissiveTexture, width, height, 4 * width};
    return gikit::InitialiseEmissiveBufferFromTexture(state.workspace, state.materials, emission,
                                                      kEmissiveFixedPointMaximum, gikit::kTextureChannelsRGBA,
                                                      state.emissive) == 1;
}

bool ApplyEmissiveColour(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& colour)
{
    if (data == nullptr) return false;
    uint8_t* emission = data->GetEmissiveTextureData();
    gikit::EmissiveBuffer* buffer = data->GetEmissiveBuffer();
    gikit::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    const gikit::ClusterAlbedoData* materials = data->clusterAlbedoData;
    if (emission == nullptr || buffer == nullptr || workspace == nullptr || materials == nullptr) return false;

    const float linear[4] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b),
                             colour.a};
    const size_t lookupSize = gikit::CalcMaterialGuidsLookupWorkspaceSize(materials);
    void* lookup = GIKIT_ALLOCATE(lookupSize > 0 ? lookupSize : 1, 16, "material guids lookup");
    if (lookup == nullptr) return false;
    const gikit::GeoGuid instance = ToGeoGuid(instanceHash);
    const gikit::GeoGuid all{~0u, ~0u, ~0u, ~0u};
    const int dynamic = gikit::InitialiseMaterialEmissiveAsDynamic(workspace, materials, instance, all, all, lookup);
    const int coloured = gikit::SetMaterialEmissiveColour(workspace, materials, instance, all, all, linear, lookup);
    GIKIT_FREE(lookup, "material guids lookup");

    int width = 0, height = 0;
    if (dynamic != 1 || coloured != 1 || !data->GetOutputSize(width, height)) return false;
    const gikit::TextureParams texture{emission, width, height, 4 * width};
    return gikit::InitialiseEmissiveBufferFromTexture(workspace, materials, texture, kEmissiveFixedPointMaximum,
                                                      gikit::kTextureChannelsRGBA, buffer) == 1;
}

bool GIKitRuntimeManager::RenderSystemAlbedo(const Hash128& systemIdentifier)
{
    if (!RenderAlbedoAndEmission(*this, systemIdentifier, GetGISettings().m_EnableRealtimeLightmaps, false))
        return false;
    m_AlbedoUpdateList.Insert(systemIdentifier);
    return true;
}

void GIKitRuntimeManager::RenderPendingAlbedo()
{
    // A request that cannot be rendered is dropped with the others.
    for (const Hash128& system : m_PendingAlbedoRequests.Sorted())
        RenderSystemAlbedo(system);
    m_PendingAlbedoRequests.Clear();
}

bool GIKitRuntimeManager::IssueAlbedoUpdate(const Hash128& systemIdentifier)
{
    RadiosityData* data = m_DataCache.GetSystemEntry(FindDataHash(systemIdentifier));
    if (data == nullptr || m_UpdateManager == nullptr) return false;
    gikit::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    gikit::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    gikit::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    const gikit::ClusterAlbedoData* materials = data->clusterAlbedoData;
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || materials == nullptr) return false;

    // A buffer the kit does not publish keeps its previous values; the other is still sent.
    const bool albedoPublished = gikit::UpdateAlbedoBuffer(workspace, materials, albedo) == 1;
    const bool emissionPublished = gikit::UpdateEmissiveBuffer(workspace, materials, emissive) == 1;
    if (!albedoPublished || !emissionPublished)
        ErrorString(FormatString("GIKit did not publish the %s of GI system %s.",
                                 !albedoPublished && !emissionPublished ? "albedo and emissive buffers"
                                 : !albedoPublished                     ? "albedo buffer"
                                                                        : "emissive buffer",
                                 Hash128ToHexString(systemIdentifier).c_str()));
    gikit::SystemAlbedoData record;
    record.m_AlbedoBuffers = albedo;
    record.m_EmissiveBuffers = emissive;
    m_UpdateManager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::SystemAlbedoData>>(
        ToGeoGuid(systemIdentifier), record, &gikit::BaseSystem::SetSystemAlbedoData);
    return albedoPublished && emissionPublished;
}
