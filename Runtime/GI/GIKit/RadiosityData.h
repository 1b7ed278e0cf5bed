#pragma once
#include <cstdint>

struct GIEcmImage;
namespace gikit
{
struct InputWorkspace;
struct VisibilityData;
struct RadiosityCore;
struct ClusterAlbedoData;
class RGBXTexture;
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;
} // namespace gikit

// A GI system's precomputed data as the GI data cache holds it, with the albedo and emission
// buffers made for it on demand. Owns everything it points at.
struct RadiosityData
{
    RadiosityData() = default;
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;
    ~RadiosityData() { Release(); }

    gikit::InputWorkspace* inputWorkspace = nullptr;
    gikit::VisibilityData* visibilityData = nullptr;
    gikit::RadiosityCore* radiosityCore = nullptr;
    gikit::ClusterAlbedoData* clusterAlbedoData = nullptr;
    gikit::RGBXTexture* directionalityImage = nullptr;
    GIEcmImage* ecmImage = nullptr;
    // Width x height x 4 bytes each, zero-filled when made.
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    gikit::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    gikit::AlbedoBuffer* albedoBuffer = nullptr;
    gikit::EmissiveBuffer* emissiveBuffer = nullptr;

    // Each as stored, or made with the others by CreateMaterialBuffers; null when that fails.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    gikit::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    gikit::AlbedoBuffer* GetAlbedoBuffer();
    gikit::EmissiveBuffer* GetEmissiveBuffer();
    // The texture data as stored, never made here.
    uint8_t* PeekAlbedoTextureData() const { return albedoTextureData; }
    uint8_t* PeekEmissiveTextureData() const { return emissiveTextureData; }

    // Makes the five buffers from the radiosity core, the cluster albedo data and the input
    // workspace; true when all five exist afterwards. Either all five exist or none.
    bool CreateMaterialBuffers();
    // The radiosity core's output size at level 1; false without a core.
    bool GetOutputSize(int& width, int& height) const;
    // Frees everything and leaves every field null.
    void Release();

private:
    bool HasMaterialBuffers() const;
    void ReleaseMaterialBuffers();
};
