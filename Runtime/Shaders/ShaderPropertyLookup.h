#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class ShaderPropertySheet;

// Where a looked-up shader value came from.
enum ShaderPropertySource
{
    kPropertySourceMaterial = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceNotFound = 4,
};

// A texture a program samples: the device's texture ID and its dimension.
struct ShaderTextureValue
{
    int32_t textureID = 0;
    int32_t dimension = 0;
};

// The texture dimension that accepts any bound dimension.
constexpr int kShaderTextureDimensionAny = 5;

// The values a draw uses for a property id: a built-in id (0x40000000 and above) from the device's
// built-in values, any other from the material sheet, then the global sheet; either sheet may be
// null. Not found: 0, a zero vector, the identity, the default texture of the wanted dimension, a
// zero buffer. Each reports its source and the offset in its sheet (the built-in index for a
// built-in, else -1).
float LookupShaderFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                        int* source = nullptr, int* offset = nullptr);
Vector4f LookupShaderVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                            int* source = nullptr, int* offset = nullptr);
Matrix4x4f LookupShaderMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                              int* source = nullptr, int* offset = nullptr);
// A sheet's texture without a texture, or of another dimension than wanted, falls back to the
// built-in texture its entry names.
ShaderTextureValue LookupShaderTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int id, int wantedDimension, int* source = nullptr,
                                       int* offset = nullptr);
// Sheets hold no buffers: a named buffer is never found here.
uint32_t LookupShaderBuffer(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                            int* source = nullptr, int* offset = nullptr);
