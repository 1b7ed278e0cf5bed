#include "Runtime/GraphicsDevice/Threaded/DisplayListPatch.h"

#include <cstring>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

size_t GetPatchValueSize(DisplayListPatchKind kind)
{
    static const size_t kSizes[kPatchKindCount] = {4, 16, 64, sizeof(GfxTextureBinding), 4};
    return kSizes[kind];
}

const dynamic_array<DisplayListPatch>& GetPatchList(const DisplayListPatches& patches,
                                                    DisplayListPatchKind kind)
{
    const dynamic_array<DisplayListPatch>* lists[kPatchKindCount] = {
        &patches.scalars, &patches.vectors, &patches.matrices, &patches.textures, &patches.buffers};
    return *lists[kind];
}

namespace
{
ShaderPropertyKind SheetKindOf(DisplayListPatchKind kind)
{
    switch (kind)
    {
    case kPatchFloat:
        return kShaderPropFloat;
    case kPatchVector:
        return kShaderPropVector;
    case kPatchMatrix:
        return kShaderPropMatrix;
    default:
        return kShaderPropTexture;
    }
}

// The bytes a sheet holds for the kind at the offset; false when they lie outside its values (a
// sheet of another layout than the recorded one).
bool ReadSheetValue(const ShaderPropertySheet& sheet, DisplayListPatchKind kind, int offset, uint8_t* value)
{
    const size_t size = kind == kPatchTexture ? sizeof(ShaderTextureEntry) : GetPatchValueSize(kind);
    if (offset < 0 || size_t(offset) + size > sheet.GetValueByteCount()) return false;
    switch (kind)
    {
    case kPatchFloat:
    {
        const float x = sheet.GetFloatValue(offset);
        std::memcpy(value, &x, 4);
        return true;
    }
    case kPatchVector:
    {
        const Vector4f v = sheet.GetVectorValue(offset);
        const float xyzw[4] = {v.x, v.y, v.z, v.w};
        std::memcpy(value, xyzw, 16);
        return true;
    }
    case kPatchMatrix:
        std::memcpy(value, sheet.GetMatrixValue(offset).GetPtr(), 64);
        return true;
    default:
    {
        const ShaderTextureEntry entry = sheet.GetTextureEntry(offset);
        std::memcpy(value, &entry.textureID, 4);
        return true;
    }
    }
}

bool ReadBuiltinValue(const BuiltinShaderParamValues& builtins, DisplayListPatchKind kind, uint32_t name,
                      uint8_t* value)
{
    const uint32_t index = name & ShaderPropertyID::kIndexMask;
    switch (name & ShaderPropertyID::kKindMask)
    {
    case ShaderPropertyID::kBuiltinVector:
        if (index >= kBuiltinVectorCount || kind == kPatchTexture || kind == kPatchBuffer) return false;
        std::memcpy(value, &builtins.GetVector(int(index)), kind == kPatchFloat ? 4 : 16);
        return true;
    case ShaderPropertyID::kBuiltinMatrix:
        if (index >= kBuiltinMatrixCount || kind != kPatchMatrix) return false;
        std::memcpy(value, builtins.GetMatrix(int(index)).GetPtr(), 64);
        return true;
    default:
        if (index >= kBuiltinTextureCount || kind != kPatchTexture) return false;
        std::memcpy(value, &builtins.textures[index].textureID, 4);
        return true;
    }
}

// A sheet value (or, for textures, the texture ID) for the patch; false when there is none.
bool FindValue(DisplayListPatchKind kind, const DisplayListPatch& patch, const ShaderPropertySheet* sheet,
               const BuiltinShaderParamValues& builtins, uint8_t* value)
{
    const ShaderPropertyID name{patch.nameID};
    if (name.IsBuiltin()) return ReadBuiltinValue(builtins, kind, uint32_t(patch.nameID), value);
    if (sheet == nullptr || kind == kPatchBuffer) return false; // sheets hold no buffers
    if (patch.sourceNumber >= 0) return ReadSheetValue(*sheet, kind, patch.sourceNumber, value);
    if (kind == kPatchTexture) return false;
    return ReadSheetValue(*sheet, kind, sheet->FindPropertyOffset(name, SheetKindOf(kind)), value);
}
} // namespace

void ResolvePatchValue(DisplayListPatchKind kind, const DisplayListPatch& patch,
                       const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins,
                       uint8_t* value)
{
    const size_t size = GetPatchValueSize(kind);
    std::memset(value, 0, size);
    const bool found = FindValue(kind, patch, sheet, builtins, value);
    if (!found && kind == kPatchMatrix)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        std::memcpy(value, identity.GetPtr(), 64);
    }
    // The texture conversion: the property's texture ID bound at the recorded unit and sampler.
    if (kind == kPatchTexture)
    {
        std::memcpy(value + 4, &patch.textureIndex, 4);
        std::memcpy(value + 8, &patch.samplerIndex, 4);
    }
}
