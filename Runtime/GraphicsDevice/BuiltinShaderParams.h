#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

// Built-in shader parameters: the values the engine sets itself. Names map to indices within their
// kind; the shader property registry numbers them 0x40000000 + index (vectors), 0x80000000 + index
// (matrices) and 0xC0000000 + index (textures).
enum
{
    kBuiltinObjectMatrixCount = 6,
    kBuiltinMatrixCount = 17,
    kBuiltinVectorCount = 118,
    kBuiltinTextureCount = 24,
};

// Indices the device base writes itself.
enum BuiltinVectorParam
{
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60,
};

enum BuiltinMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
};

struct BuiltinVector
{
    float x, y, z, w;
};

struct BuiltinTextureSlot
{
    int32_t textureID;
    int32_t value0;
    int32_t dim; // 5: any dimension
    int32_t value1;
};

// One device's current built-in values; copied whole between devices.
struct BuiltinShaderParamValues
{
    BuiltinVector vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureSlot textures[kBuiltinTextureCount];

    // Zero everywhere but the light positions' x (1) and texture slots {0, 0, 5, -1}.
    void Init();

    BuiltinVector& GetVector(int index) { return vectors[index]; }
    const BuiltinVector& GetVector(int index) const { return vectors[index]; }
    Matrix4x4f& GetMatrix(int index) { return matrices[index]; }
    const Matrix4x4f& GetMatrix(int index) const { return matrices[index]; }
};

// The name tables, built once on first use and freed at shutdown. Lookups are exact (byte order,
// case-sensitive); the index is written only when found.
void InitBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();
bool FindBuiltinObjectMatrix(const char* name, int& index);
bool FindBuiltinVector(const char* name, int& index);
bool FindBuiltinMatrix(const char* name, int& index);
bool FindBuiltinTexture(const char* name, int& index);
// The name at an index of its list; null outside the list.
const char* GetBuiltinObjectMatrixName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinTextureName(int index);

// Writes the named built-in value; nothing for a name that is not a built-in of that kind.
void SetBuiltinVectorByName(BuiltinShaderParamValues& values, const char* name, const BuiltinVector& value);
void SetBuiltinMatrixByName(BuiltinShaderParamValues& values, const char* name, const Matrix4x4f& value);

// For code that writes built-ins per draw: the index found by name once (-1 for a name that is
// not a built-in of that kind), then written by index; -1 writes nothing.
int BuiltinVectorIndex(const char* name);
int BuiltinMatrixIndex(const char* name);
inline void SetBuiltinVector(BuiltinShaderParamValues& values, int index, const BuiltinVector& value)
{
    if (index >= 0) values.GetVector(index) = value;
}
inline void SetBuiltinMatrix(BuiltinShaderParamValues& values, int index, const Matrix4x4f& value)
{
    if (index >= 0) values.GetMatrix(index) = value;
}
