#include "Runtime/Materials/GpuProgramPropertyFetch.h"

#include <cstring>

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Materials/ShaderPropertySheet.h"

namespace
{
// The sheet's kind for a fetch; vector arrays are read as the matrix they occupy.
ShaderPropertyKind SheetKind(GpuProgramFetchKind kind)
{
    switch (kind)
    {
    case kGpuFetchFloat:
        return kShaderPropFloat;
    case kGpuFetchVector:
        return kShaderPropVector;
    case kGpuFetchMatrix:
        return kShaderPropMatrix;
    case kGpuFetchTexture:
        return kShaderPropTexture;
    default:
        return kShaderPropBuffer;
    }
}

bool ReadFromSheet(const ShaderPropertySheet& sheet, GpuProgramFetchKind kind, ShaderPropertyID name,
                   GpuProgramFetchedValue& value, int32_t* index)
{
    const ShaderPropertyKind sheetKind = SheetKind(kind);
    // Buffers are not held in sheets.
    if (sheetKind == kShaderPropBuffer) return false;
    const int found = sheet.FindPropertyIndex(name, sheetKind);
    if (found < 0) return false;
    const int offset = sheet.GetOffsetAt(found);
    switch (sheetKind)
    {
    case kShaderPropFloat:
    {
        const float x = sheet.GetFloatValue(offset);
        std::memcpy(value.bytes, &x, 4);
        break;
    }
    case kShaderPropVector:
    {
        const Vector4f v = sheet.GetVectorValue(offset);
        const float xyzw[4] = {v.x, v.y, v.z, v.w};
        std::memcpy(value.bytes, xyzw, 16);
        break;
    }
    case kShaderPropMatrix:
    {
        const Matrix4x4f m = sheet.GetMatrixValue(offset);
        std::memcpy(value.bytes, m.GetPtr(), 64);
        break;
    }
    default:
    {
        const ShaderTextureEntry entry = sheet.GetTextureEntry(offset);
        const int32_t words[2] = {entry.textureID, entry.dimension};
        std::memcpy(value.bytes, words, 8);
        break;
    }
    }
    // A display list reads the value again at this offset of the sheet it is called with.
    if (index != nullptr) *index = offset;
    return true;
}

// The device's own value of a built-in name; sourceNumber is its index in the built-in table.
bool ReadBuiltin(GpuProgramFetchKind kind, ShaderPropertyID name, GpuProgramFetchedValue& value,
                 int32_t& sourceNumber)
{
    if (!name.IsBuiltin() || !HasGfxDevice()) return false;
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const uint32_t index = uint32_t(name.index) & ShaderPropertyID::kIndexMask;
    sourceNumber = int32_t(index);
    switch (uint32_t(name.index) & ShaderPropertyID::kKindMask)
    {
    case ShaderPropertyID::kBuiltinVector:
        if (index >= kBuiltinVectorCount) return false;
        std::memcpy(value.bytes, &builtins.GetVector(int(index)), kind == kGpuFetchFloat ? 4 : 16);
        return true;
    case ShaderPropertyID::kBuiltinMatrix:
        if (index >= kBuiltinMatrixCount) return false;
        std::memcpy(value.bytes, builtins.GetMatrix(int(index)).GetPtr(), 64);
        return true;
    default:
    {
        if (index >= kBuiltinTextureCount) return false;
        const BuiltinTextureSlot& slot = builtins.textures[index];
        const int32_t words[2] = {slot.textureID, slot.dim};
        std::memcpy(value.bytes, words, 8);
        return true;
    }
    }
}

int FetchShaderPropertyValue(const GpuProgramPropertySources& sources, GpuProgramFetchKind kind,
                             ShaderPropertyID name, GpuProgramFetchedValue& value, int32_t& sourceNumber)
{
    // Kinds: 1 the material (patched from the sheet of a display-list call), 2 the device's
    // built-ins (patched from the device's state), 3 the global sheet (kept as recorded).
    if (sources.material != nullptr && ReadFromSheet(*sources.material, kind, name, value, &sourceNumber))
        return 1;
    if (sources.global != nullptr && ReadFromSheet(*sources.global, kind, name, value, &sourceNumber))
        return 3;
    if (ReadBuiltin(kind, name, value, sourceNumber)) return 2;
    std::memset(value.bytes, 0, sizeof(value.bytes));
    sourceNumber = -1;
    return 4;
}

bool FetchFromSheet(const ShaderPropertySheet& sheet, GpuProgramFetchKind kind, ShaderPropertyID name,
                    GpuProgramFetchedValue& value)
{
    return ReadFromSheet(sheet, kind, name, value, nullptr);
}
} // namespace

void InstallGpuProgramPropertyFetch()
{
    GpuProgramPropertyServices& services = GetGpuProgramPropertyServices();
    services.fetchShaderPropertyValue = &FetchShaderPropertyValue;
    services.fetchFromSheet = &FetchFromSheet;
}

void RemoveGpuProgramPropertyFetch()
{
    GpuProgramPropertyServices& services = GetGpuProgramPropertyServices();
    if (services.fetchFromSheet != &FetchFromSheet) return;
    services = GpuProgramPropertyServices();
}
