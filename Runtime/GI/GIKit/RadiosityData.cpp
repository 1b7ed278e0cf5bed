#include "Runtime/GI/GIKit/RadiosityData.h"

#include <cstring>

#include "Kits/GIKit/AlbedoBuffers.h"
#include "Kits/GIKit/Memory.h"
#include "Kits/GIKit/PrecomputedData.h"
#include "Kits/GIKit/RGBXTexture.h"
#include "Runtime/GI/GIKit/GIEcmImage.h"

namespace
{
void* AllocateBlock(size_t size, const char* expression)
{
    return GIKIT_ALLOCATE(size > 0 ? size : 1, 16, expression);
}

template <class T> void FreeBlock(T*& block, const char* expression)
{
    GIKIT_FREE(block, expression);
    block = nullptr;
}
} // namespace

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    return albedoTextureData != nullptr || CreateMaterialBuffers() ? albedoTextureData : nullptr;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    return emissiveTextureData != nullptr || CreateMaterialBuffers() ? emissiveTextureData : nullptr;
}

gikit::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    return dynamicMaterialWorkspace != nullptr || CreateMaterialBuffers() ? dynamicMaterialWorkspace : nullptr;
}

gikit::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    return albedoBuffer != nullptr || CreateMaterialBuffers() ? albedoBuffer : nullptr;
}

gikit::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    return emissiveBuffer != nullptr || CreateMaterialBuffers() ? emissiveBuffer : nullptr;
}

bool RadiosityData::HasMaterialBuffers() const
{
    return albedoTextureData != nullptr && emissiveTextureData != nullptr && dynamicMaterialWorkspace != nullptr &&
           albedoBuffer != nullptr && emissiveBuffer != nullptr;
}

bool RadiosityData::CreateMaterialBuffers()
{
    if (HasMaterialBuffers()) return true;
    if (radiosityCore == nullptr || clusterAlbedoData == nullptr || inputWorkspace == nullptr) return false;
    // The kit may already hold the blocks of a complete set, so only an incomplete one is replaced.
    ReleaseMaterialBuffers();

    const size_t workspaceSize = gikit::CalcDynamicMaterialWorkspaceSize(clusterAlbedoData);
    if (void* block = AllocateBlock(workspaceSize, "dynamic material workspace"))
    {
        dynamicMaterialWorkspace = gikit::InitialiseDynamicMaterialWorkspace(block, workspaceSize, clusterAlbedoData);
        if (dynamicMaterialWorkspace == nullptr) GIKIT_FREE(block, "dynamic material workspace");
    }
    const size_t albedoSize = gikit::CalcAlbedoBufferSize(inputWorkspace);
    if (void* block = AllocateBlock(albedoSize, "albedo buffer"))
    {
        albedoBuffer = gikit::InitialiseAlbedoBuffer(block, albedoSize, inputWorkspace);
        if (albedoBuffer == nullptr) GIKIT_FREE(block, "albedo buffer");
    }
    const size_t emissiveSize = gikit::CalcEmissiveBufferSize(inputWorkspace);
    if (void* block = AllocateBlock(emissiveSize, "emissive buffer"))
    {
        emissiveBuffer = gikit::InitialiseEmissiveBuffer(block, emissiveSize, inputWorkspace);
        if (emissiveBuffer == nullptr) GIKIT_FREE(block, "emissive buffer");
    }

    int width = 0, height = 0;
    if (gikit::GetTextureSize(radiosityCore, 1, width, height))
    {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        albedoTextureData = static_cast<uint8_t*>(AllocateBlock(bytes, "albedo texture data"));
        emissiveTextureData = static_cast<uint8_t*>(AllocateBlock(bytes, "emissive texture data"));
        if (albedoTextureData != nullptr) std::memset(albedoTextureData, 0, bytes);
        if (emissiveTextureData != nullptr) std::memset(emissiveTextureData, 0, bytes);
    }
    if (HasMaterialBuffers()) return true;
    ReleaseMaterialBuffers();
    return false;
}

bool RadiosityData::GetOutputSize(int& width, int& height) const
{
    return radiosityCore != nullptr && gikit::GetTextureSize(radiosityCore, 1, width, height);
}

void RadiosityData::ReleaseMaterialBuffers()
{
    FreeBlock(albedoTextureData, "albedo texture data");
    FreeBlock(emissiveTextureData, "emissive texture data");
    FreeBlock(dynamicMaterialWorkspace, "dynamic material workspace");
    FreeBlock(albedoBuffer, "albedo buffer");
    FreeBlock(emissiveBuffer, "emissive buffer");
}

void RadiosityData::Release()
{
    gikit::Release(inputWorkspace);
    gikit::Release(visibilityData);
    gikit::Release(radiosityCore);
    gikit::Release(clusterAlbedoData);
    inputWorkspace = nullptr;
    visibilityData = nullptr;
    radiosityCore = nullptr;
    clusterAlbedoData = nullptr;
    if (directionalityImage != nullptr) directionalityImage->Release();
    directionalityImage = nullptr;
    ReleaseGIEcmImage(ecmImage);
    ecmImage = nullptr;
    ReleaseMaterialBuffers();
}
