#include "Runtime/GI/GIKit/GIAlbedoUpdate.h"

#include "Kits/GIKit/AlbedoBuffers.h"
#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/Memory.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/GI/GIKit/RadiosityData.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"

namespace
{
// The fixed-point maximum of the emission the albedo render writes (RGBM).
constexpr float kEmissiveFixedPointMaximum = 97.0f;
} // namespace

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

bool GIKitRuntimeManager::IssueAlbedoUpdate(const Hash128& systemIdentifier)
{
    RadiosityData* data = m_DataCache.GetSystemEntry(FindDataHash(systemIdentifier));
    if (data == nullptr || m_UpdateManager == nullptr) return false;
    gikit::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    gikit::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    gikit::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    const gikit::ClusterAlbedoData* materials = data->clusterAlbedoData;
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || materials == nullptr) return false;

    gikit::UpdateAlbedoBuffer(workspace, materials, albedo);
    gikit::UpdateEmissiveBuffer(workspace, materials, emissive);
    gikit::SystemAlbedoData record;
    record.m_AlbedoBuffers = albedo;
    record.m_EmissiveBuffers = emissive;
    m_UpdateManager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::SystemAlbedoData>>(
        ToGeoGuid(systemIdentifier), record, &gikit::BaseSystem::SetSystemAlbedoData);
    return true;
}
