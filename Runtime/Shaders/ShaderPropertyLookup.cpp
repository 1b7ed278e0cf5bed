#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
struct LookupResult
{
    int* source;
    int* offset;
    int unusedSource;
    int unusedOffset;

    LookupResult(int* s, int* o)
        : source(s != nullptr ? s : &unusedSource), offset(o != nullptr ? o : &unusedOffset)
    {
        *offset = -1;
    }
    void Set(int s, int o)
    {
        *source = s;
        *offset = o;
    }
};

uint32_t BuiltinKind(int id)
{
    return uint32_t(id) & ShaderPropertyID::kKindMask;
}

int BuiltinIndex(int id)
{
    return int(uint32_t(id) & ShaderPropertyID::kIndexMask);
}

// The built-in vector of a vector id, or null (no device, another kind, out of range).
const BuiltinVector* FindBuiltinVector(int id)
{
    if (BuiltinKind(id) != ShaderPropertyID::kBuiltinVector || !HasGfxDevice()) return nullptr;
    const int index = BuiltinIndex(id);
    if (index >= kBuiltinVectorCount) return nullptr;
    return &GetGfxDevice().GetBuiltinParamValues().GetVector(index);
}

// The material sheet, then the global one: the first holding a property of the kind.
template <class Read>
bool FindInSheets(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                  ShaderPropertyKind kind, LookupResult& result, Read read)
{
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr) continue;
        const int found = sheets[i]->FindPropertyOffset(ShaderPropertyID{id}, kind);
        if (found < 0) continue;
        result.Set(i == 0 ? kPropertySourceMaterial : kPropertySourceGlobal, found);
        read(*sheets[i], found);
        return true;
    }
    return false;
}
} // namespace

float LookupShaderFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                        int* source, int* offset)
{
    LookupResult result(source, offset);
    if (id == -1)
    {
        result.Set(kPropertySourceNoName, -1);
        return 0.0f;
    }
    if (BuiltinKind(id) != 0)
    {
        if (const BuiltinVector* v = FindBuiltinVector(id))
        {
            result.Set(kPropertySourceBuiltin, BuiltinIndex(id));
            return v->x;
        }
        result.Set(kPropertySourceNotFound, -1);
        return 0.0f;
    }
    float value = 0.0f;
    if (FindInSheets(material, global, id, kShaderPropFloat, result,
                     [&](const ShaderPropertySheet& sheet, int at) { value = sheet.GetFloatValue(at); }))
        return value;
    result.Set(kPropertySourceNotFound, -1);
    return 0.0f;
}

Vector4f LookupShaderVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                            int* source, int* offset)
{
    LookupResult result(source, offset);
    if (id == -1)
    {
        result.Set(kPropertySourceNoName, -1);
        return Vector4f(0, 0, 0, 0);
    }
    if (BuiltinKind(id) != 0)
    {
        if (const BuiltinVector* v = FindBuiltinVector(id))
        {
            result.Set(kPropertySourceBuiltin, BuiltinIndex(id));
            return Vector4f(v->x, v->y, v->z, v->w);
        }
        result.Set(kPropertySourceNotFound, -1);
        return Vector4f(0, 0, 0, 0);
    }
    Vector4f value(0, 0, 0, 0);
    if (FindInSheets(material, global, id, kShaderPropVector, result,
                     [&](const ShaderPropertySheet& sheet, int at) { value = sheet.GetVectorValue(at); }))
        return value;
    result.Set(kPropertySourceNotFound, -1);
    return value;
}

Matrix4x4f LookupShaderMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                              int* source, int* offset)
{
    LookupResult result(source, offset);
    if (id == -1)
    {
        result.Set(kPropertySourceNoName, -1);
        return Matrix4x4f();
    }
    if (BuiltinKind(id) != 0)
    {
        const int index = BuiltinIndex(id);
        if (BuiltinKind(id) == ShaderPropertyID::kBuiltinMatrix && index < kBuiltinMatrixCount &&
            HasGfxDevice())
        {
            result.Set(kPropertySourceBuiltin, index);
            return GetGfxDevice().GetBuiltinParamValues().GetMatrix(index);
        }
        result.Set(kPropertySourceNotFound, -1);
        return Matrix4x4f();
    }
    Matrix4x4f value;
    if (FindInSheets(material, global, id, kShaderPropMatrix, result,
                     [&](const ShaderPropertySheet& sheet, int at) { value = sheet.GetMatrixValue(at); }))
        return value;
    result.Set(kPropertySourceNotFound, -1);
    return value;
}

namespace
{
// A built-in texture slot holding a texture of a dimension the caller takes.
bool BuiltinTexture(int id, int wantedDimension, ShaderTextureValue& value)
{
    if (BuiltinKind(id) != ShaderPropertyID::kBuiltinTexture || !HasGfxDevice()) return false;
    const int index = BuiltinIndex(id);
    if (index >= kBuiltinTextureCount) return false;
    const BuiltinTextureSlot& slot = GetGfxDevice().GetBuiltinParamValues().textures[index];
    if (slot.textureID == 0) return false;
    if (wantedDimension != kShaderTextureDimensionAny && wantedDimension != slot.dim) return false;
    value.textureID = slot.textureID;
    value.dimension = slot.dim;
    return true;
}
} // namespace

ShaderTextureValue LookupShaderTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int id, int wantedDimension, int* source, int* offset)
{
    LookupResult result(source, offset);
    ShaderTextureValue value;
    const auto notFound = [&]()
    {
        const BuiltinTextureSlot& entry = GetDefaultTextureEntry(wantedDimension);
        value.textureID = entry.textureID;
        value.dimension = wantedDimension;
        return value;
    };
    if (id == -1)
    {
        result.Set(kPropertySourceNoName, -1);
        return notFound();
    }
    if (BuiltinKind(id) != 0)
    {
        if (BuiltinTexture(id, wantedDimension, value))
        {
            result.Set(kPropertySourceBuiltin, BuiltinIndex(id));
            return value;
        }
        result.Set(kPropertySourceNotFound, -1);
        return notFound();
    }
    ShaderTextureEntry entry = {};
    if (FindInSheets(material, global, id, kShaderPropTexture, result,
                     [&](const ShaderPropertySheet& sheet, int at) { entry = sheet.GetTextureEntry(at); }))
    {
        const bool usable = entry.textureID != 0 && (wantedDimension == kShaderTextureDimensionAny ||
                                                     entry.dimension == wantedDimension);
        if (usable)
        {
            value.textureID = entry.textureID;
            value.dimension = entry.dimension;
            return value;
        }
        // The declared default (a built-in texture) stands in for a missing or mismatched one.
        if (BuiltinKind(entry.defaultTextureName) != 0 &&
            BuiltinTexture(entry.defaultTextureName, wantedDimension, value))
        {
            result.Set(kPropertySourceBuiltin, BuiltinIndex(entry.defaultTextureName));
            return value;
        }
    }
    result.Set(kPropertySourceNotFound, -1);
    return notFound();
}

uint32_t LookupShaderBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int id, int* source,
                            int* offset)
{
    LookupResult result(source, offset);
    result.Set(id == -1 ? kPropertySourceNoName : kPropertySourceNotFound, -1);
    return 0;
}
