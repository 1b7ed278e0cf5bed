#pragma once
#include <cstdint>

// What sampler settings need of the graphics device: one operation that applies them to a
// texture. The graphics device implements it and installs itself as the current one while it
// exists; until then there is none and sampler settings reach no device.
class TextureParamsDevice
{
public:
    virtual ~TextureParamsDevice() = default;

    // filterMode, wrapMode, anisoLevel and mipBias come from the texture's sampler settings;
    // hasMipMap, colorSpace and compareMode are the texture's own, passed through unchanged.
    virtual void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                  int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                                  int32_t compareMode) = 0;
};

TextureParamsDevice* GetTextureParamsDevice();
void SetTextureParamsDevice(TextureParamsDevice* device);
