#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

class Cubemap;
class Texture;
class Texture2D;
class Texture3D;

// The small textures the engine makes for itself once graphics exist: plain colours, a flat normal
// map, ramps, the halo disc, the light attenuation curve, rotation noise, the cross-fade dither
// masks, the lighting lookup by N.H and roughness and the default texture of each dimension. They back
// default texture names and the device's built-in texture properties.

// Creates everything once; without a device it does nothing and waits for graphics start-up.
void InitializeBuiltinTextures();
// Destroys the textures and forgets them, so that a later start makes them again.
void CleanupBuiltinTextures();

// Light falloff over the squared distance divided by the squared range: 1 / (1 + 25 x), faded
// linearly to 0 between 0.64 and 1. The attenuation texture holds it.
float ComputeLightAttenuation(float x);

// Null (or 0) when the texture does not exist.
Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
int32_t GetBlackTextureID();
Texture2D* GetAttenuationTexture();
int32_t GetAttenuationTextureID();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
int32_t GetBlackCubeTextureID();
// Indexed by dimension code 0 to 5.
int32_t GetDefaultTextureID(int dimension);
// What a texture property with nothing bound uses: (texture ID, dimension, any dimension, no name).
const BuiltinTextureSlot& GetDefaultTextureEntry(int dimension);
