#pragma once
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/GeoTypes.h"
#include "Kits/GIKit/PrecomputedData.h"

// A system's surface albedo and emission, from the RGBA8 images the host renders in the layout of
// the system's cluster albedo data. The host owns the blocks (sized and initialised here); images
// become one value per cluster in a buffer's staged half, an update publishes that half, and the
// system takes a copy of the published half when the albedo-data command reaches it.
namespace gikit
{
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;

// An image the host hands in: `rowBytes` apart, 4 bytes per texel (R, G, B, A).
struct TextureParams
{
    const uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
};

// The only channel order the stand-in reads: bytes R, G, B, A.
constexpr int kTextureChannelsRGBA = 1;

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoData* materialData);
// In a block of at least that size (16-byte aligned); null when it does not fit.
DynamicMaterialWorkspace* InitialiseDynamicMaterialWorkspace(void* block, size_t size,
                                                             const ClusterAlbedoData* materialData);
size_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
AlbedoBuffer* InitialiseAlbedoBuffer(void* block, size_t size, const InputWorkspace* workspace);
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
EmissiveBuffer* InitialiseEmissiveBuffer(void* block, size_t size, const InputWorkspace* workspace);

// Each cluster's albedo = the mean of (R, G, B) / 255 over its texels (0 for a cluster without
// texels), into the staged half. 1 on success, 0 (logged) on a mismatch of sizes or counts.
int InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                      const ClusterAlbedoData* materialData, const TextureParams& texture,
                                      int channels, AlbedoBuffer* buffer);
// Each texel's emission: the instance's colour when its emission is dynamic, else the texel
// decoded as RGBM with range `fixedPointMaximum`: (R, G, B) / 255 x A / 255 x maximum. Each
// cluster's emission is the mean over its texels.
int InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                        const ClusterAlbedoData* materialData, const TextureParams& texture,
                                        float fixedPointMaximum, int channels, EmissiveBuffer* buffer);
// Publishes the staged half. 1 on success.
int UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                       AlbedoBuffer* buffer);
int UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                         EmissiveBuffer* buffer);

// Scratch for the two calls below.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoData* materialData);
// An instance matches `instance` where both masks are set: (id XOR instance) AND mask1 AND mask2 is
// zero. Both answer 1 when at least one instance matched, else 0.
int InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                        const ClusterAlbedoData* materialData, const GeoGuid& instance,
                                        const GeoGuid& mask1, const GeoGuid& mask2, void* lookupWorkspace);
// Linear (r, g, b, a); only matched instances already marked dynamic take it.
int SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoData* materialData,
                              const GeoGuid& instance, const GeoGuid& mask1, const GeoGuid& mask2,
                              const float colour[4], void* lookupWorkspace);

// The albedo-data record a system receives. The stand-in reads only the two buffers and refuses a
// record whose version is not 1.
struct SystemAlbedoData
{
    int32_t m_Reserved0 = 0;
    int32_t m_Reserved1 = 0;
    AlbedoBuffer* m_AlbedoBuffers = nullptr;
    EmissiveBuffer* m_EmissiveBuffers = nullptr;
    int32_t m_Reserved4 = 0;
    int32_t m_Version = 1;
};

// The published values, (r, g, b, 0) per cluster, copied under the buffer's lock. False when the
// buffer's cluster count is not `clusterCount`.
bool CopyPublishedAlbedo(AlbedoBuffer* buffer, int clusterCount, float* out);
bool CopyPublishedEmission(EmissiveBuffer* buffer, int clusterCount, float* out);
} // namespace gikit
