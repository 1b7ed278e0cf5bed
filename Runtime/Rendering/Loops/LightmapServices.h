#pragma once
// Small services every draw or pass of the render loops calls: a renderer's lightmaps with their
// keywords, the lightmap decode vectors, the world matrix on the device, the replacement
// sub-shader choice and the quality level's soft-vegetation flag.
#include <cstdint>

class GfxDevice;
class LightmapSettings;
struct Matrix4x4f;
class Shader;
struct PassRenderContext;

// The keywords the lightmap set-up switches, in registration order.
enum LightmapKeyword
{
    kLightmapOff = 0,
    kLightmapOn,
    kDirLightmapOff,
    kDirLightmapCombined,
    kDirLightmapSeparate,
    kDynamicLightmapOff,
    kDynamicLightmapOn,
    kLightmapKeywordCount
};
// The keyword index of one of them (registered on first use).
int GetLightmapKeywordIndex(LightmapKeyword keyword);

// True for a 16-bit lightmap index that means "no lightmap" (0xFFFE and 0xFFFF, so also -1).
inline bool IsNoLightmapIndex(uint16_t index)
{
    return index >= 0xFFFE;
}

// Sets the lightmap keywords of the pass and binds the renderer's lightmap textures on the device.
// `lightmapIndices`: baked index in the low 16 bits, realtime index in the high 16 bits. Settings
// may be null (a scene without lightmaps).
void SetupLightmapTextures(const LightmapSettings* settings, uint32_t lightmapIndices, PassRenderContext& context,
                           GfxDevice& device);
// "tovra_Lightmap_HDR" and "tovra_DynamicLightmap_HDR" in the pass's sheet.
void SetLightmapDecodeValues(const LightmapSettings* settings, PassRenderContext& context);
void InitializeLightmapHDRPropertyIDs();

// The world matrix and the winding flip of bit 2 of the transform type, on the current device.
void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);

bool GetCurrentSoftVegetation();

// The sub-shader of the replacement shader an object draws with, or -1 to skip it. Without a
// replacement shader: the material shader's active one.
int FindReplacementSubShader(const Shader* materialShader, const Shader* replacement, int tagNameID, int tagValueID);
