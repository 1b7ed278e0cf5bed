#pragma once
#include <cstdint>

class RenderTexture;

// The render texture owning a registered surface of the texture identifier; null when none does
// (the device asks when it binds the texture as an image).
RenderTexture* FindRenderTextureByTextureID(int32_t textureID);
