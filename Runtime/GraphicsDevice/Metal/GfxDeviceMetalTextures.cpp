// The Metal device's textures: uploads into the entries of the texture-ID map, native textures and
// their names, sampling settings, and binding textures with their sampler states.
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Image/Image.h"

namespace
{
uint8_t ClampedByte(int32_t value)
{
    return uint8_t(std::clamp(value, 0, 255));
}
} // namespace

void GfxDeviceMetal::UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                                     int height, int format, int mipCount, uint32_t, int, int colorSpace)
{
    if (width == 0 || height == 0) return;
    UploadTextureMetal(textureID, dimension, format, data, dataSize, 0, width, height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                            int y, int width, int height, int format, int)
{
    UploadTextureSubDataMetal(textureID, data, dataSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceMetal::UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize, int format,
                                       int mipCount, uint32_t, int colorSpace)
{
    // The faces follow one another, each with its whole chain.
    const int64_t faceStride = ComputeMipChainSize(faceSize, faceSize, format, std::max(mipCount, 1));
    UploadTextureMetal(textureID, 4, format, data, dataSize, size_t(std::max<int64_t>(faceStride, 0)), faceSize, faceSize,
                       1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height,
                                     int depth, int format, int mipCount, uint32_t)
{
    UploadTextureMetal(textureID, 3, format, data, dataSize, 0, width, height, depth, mipCount, 0);
}

void GfxDeviceMetal::DeleteTexture(int32_t textureID)
{
    UnregisterNativeTextureMetal(textureID);
}

void GfxDeviceMetal::RegisterNativeTexture(int32_t textureID, void* nativeTexture)
{
    mtl::MTLTextureRef known;
    if (const TextureIdMapType* map = GetTextureIdMap())
        for (const auto& entry : *map)
        {
            const auto* metal = static_cast<const TextureEntryMetal*>(entry.second);
            if (metal != nullptr && metal->texture != nullptr && metal->texture.get() == nativeTexture)
            {
                known = metal->texture;
                break;
            }
        }
    if (known == nullptr)
    {
        ErrorString(FormatString("Metal: RegisterNativeTexture for texture %d is given no texture of this device",
                                 int(textureID)));
        return;
    }
    RegisterNativeTextureMetal(textureID, known);
}

void GfxDeviceMetal::UnregisterNativeTexture(int32_t textureID)
{
    UnregisterNativeTextureMetal(textureID);
}

void* GfxDeviceMetal::GetNativeTexturePointer(int32_t textureID)
{
    return GetNativeTextureMetal(textureID).get();
}

void GfxDeviceMetal::SetTextureName(int32_t textureID, const char* name)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry != nullptr && entry->texture != nullptr) entry->texture->setLabel(name != nullptr ? name : "");
}

void GfxDeviceMetal::SetTextureParams(int32_t textureID, int32_t, int32_t filterMode, int32_t wrapMode,
                                      int32_t anisoLevel, float, bool hasMipMap, int32_t, int32_t)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry == nullptr) return;
    entry->sampler.filter = ClampedByte(filterMode);
    entry->sampler.wrap = ClampedByte(wrapMode);
    entry->sampler.anisotropy = ClampedByte(anisoLevel);
    entry->sampler.flags = hasMipMap ? 1 : 0;
}

void GfxDeviceMetal::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    const int metalStage = int(stage) + 1;
    if (textures == nullptr || metalStage < 1 || metalStage >= kMetalBindingStages) return;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        // Metal's texture table ends at index 30.
        if (binding.unit < 0 || binding.unit > 30)
        {
            ErrorString(FormatString("Metal: a program binds a texture at unit %d; units run from 0 to 30", binding.unit));
            continue;
        }
        int32_t& bound = m_BoundTextures[metalStage][binding.unit];
        if (bound == binding.textureID) continue;
        if (BindTextureMetal(metalStage, binding.unit, binding.samplerID, binding.textureID)) bound = binding.textureID;
    }
}

bool GfxDeviceMetal::BindTextureMetal(int stage, int unit, int samplerIndex, int32_t textureID)
{
    const TextureEntryMetal* entry = FindTextureEntryMetal(textureID);
    if (entry == nullptr) return false;
    const mtl::MTLSamplerStateRef sampler = m_Samplers.Get(entry->sampler);
    mtl::MTLRenderCommandEncoder* encoder = GetMetalDeviceState().renderEncoder.get();
    if (encoder == nullptr) return true;
    // A program that reads the texture without a sampler of its own names none (-1): binding its
    // state at another index would replace the sampler of the texture that owns that index.
    const bool hasSampler = samplerIndex >= 0;
    if (stage == 2)
    {
        encoder->setFragmentTexture(entry->texture, uint32_t(unit));
        if (hasSampler) encoder->setFragmentSamplerState(sampler, uint32_t(samplerIndex));
    }
    else if (stage == 1)
    {
        encoder->setVertexTexture(entry->texture, uint32_t(unit));
        if (hasSampler) encoder->setVertexSamplerState(sampler, uint32_t(samplerIndex));
    }
    return true;
}

int32_t GfxDeviceMetal::GetBoundTexture(int stage, int unit) const
{
    if (stage < 0 || stage >= kMetalBindingStages || unit < 0 || unit >= kMetalTextureUnits) return -1;
    return m_BoundTextures[stage][unit];
}

void GfxDeviceMetal::BindMarkedTextures()
{
    if (!m_TexturesDirty) return;
    m_TexturesDirty = false;
    for (int stage = 0; stage < kMetalBindingStages; ++stage)
        for (int unit = 0; unit < kMetalTextureUnits; ++unit)
            if (m_BoundTextures[stage][unit] != -1) BindTextureMetal(stage, unit, unit, m_BoundTextures[stage][unit]);
}
