#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Serialize/ShaderPropertyID.h"

float LookupShaderFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                        int* source, int* offset)
{
    int unusedSource, unusedOffset;
    source = source != nullptr ? source : &unusedSource;
    offset = offset != nullptr ? offset : &unusedOffset;
    *offset = -1;
    if (id == -1)
    {
        *source = kPropertySourceNoName;
        return 0.0f;
    }
    if ((uint32_t(id) & ShaderPropertyID::kKindMask) != 0)
    {
        const int index = int(uint32_t(id) & ShaderPropertyID::kIndexMask);
        if (index < kBuiltinVectorCount && HasGfxDevice())
        {
            *source = kPropertySourceBuiltin;
            *offset = index;
            return GetGfxDevice().GetBuiltinParamValues().GetVector(index).x;
        }
        *source = kPropertySourceNotFound;
        return 0.0f;
    }
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr) continue;
        const int found = sheets[i]->FindPropertyOffset(ShaderPropertyID{id}, kShaderPropFloat);
        if (found >= 0)
        {
            *source = i == 0 ? kPropertySourceMaterial : kPropertySourceGlobal;
            *offset = found;
            return sheets[i]->GetFloatValue(found);
        }
    }
    *source = kPropertySourceNotFound;
    return 0.0f;
}
