#include "Runtime/Materials/TovraPropertySheet.h"

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture.h"

void FillShaderTextureInfo(const Texture& texture, ShaderTextureInfo& info)
{
    info.textureID = texture.GetTextureID();
    info.unscaledTextureID = texture.GetUnscaledTextureID();
    info.dimension = texture.GetDimension();
    info.width = info.unscaledWidth = texture.GetGLWidth();
    info.height = info.unscaledHeight = texture.GetGLHeight();
    info.texelWidth = texture.GetTexelSizeX();
    info.texelHeight = texture.GetTexelSizeY();
}

void TovraPropertySheet::AddMissingFromSheet(const ShaderPropertySheet& sheet)
{
    for (int i = sheet.GetKindBegin(kShaderPropFloat); i < sheet.GetKindEnd(kShaderPropFloat); ++i)
        m_Floats.emplace(sheet.GetNameAt(i).index, sheet.GetFloatAt(i));
    for (int i = sheet.GetKindBegin(kShaderPropVector); i < sheet.GetKindEnd(kShaderPropVector); ++i)
    {
        if ((sheet.GetFlagsAt(i) & kShaderPropFlagDerived) != 0) continue;
        const Vector4f v = sheet.GetVectorAt(i);
        m_Colors.emplace(sheet.GetNameAt(i).index, ColorRGBAf(v.x, v.y, v.z, v.w));
    }
    for (int i = sheet.GetKindBegin(kShaderPropTexture); i < sheet.GetKindEnd(kShaderPropTexture); ++i)
    {
        const ShaderPropertyID name = sheet.GetNameAt(i);
        if (m_TexEnvs.count(name.index) != 0) continue;
        TovraTexEnv env;
        const ShaderTextureEntry entry = sheet.GetTextureEntry(sheet.GetOffsetAt(i));
        if (entry.scaleOffsetOffset >= 0)
        {
            const Vector4f st = sheet.GetVectorValue(entry.scaleOffsetOffset);
            env.m_Scale = Vector2f(st.x, st.y);
            env.m_Offset = Vector2f(st.z, st.w);
        }
        m_TexEnvs.emplace(name.index, env);
    }
}

void TovraPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& [id, value] : m_Floats)
        if (sheet.FindPropertyIndex(ShaderPropertyID{id}, kShaderPropFloat) >= 0)
            sheet.SetFloat(ShaderPropertyID{id}, value);
    for (const auto& [id, color] : m_Colors)
        if (sheet.FindPropertyIndex(ShaderPropertyID{id}, kShaderPropVector) >= 0)
            sheet.SetVector(ShaderPropertyID{id}, Vector4f(color.r, color.g, color.b, color.a));
    for (const auto& [id, env] : m_TexEnvs)
    {
        if (sheet.FindPropertyIndex(ShaderPropertyID{id}, kShaderPropTexture) < 0) continue;
        ShaderTextureInfo info;
        const Texture* texture = env.m_Texture.Resolve();
        if (texture != nullptr) FillShaderTextureInfo(*texture, info);
        sheet.SetTextureWithScaleOffset(ShaderPropertyID{id}, texture != nullptr ? &info : nullptr, env.m_Scale,
                                        env.m_Offset);
    }
}

void TovraPropertySheet::MergeMissing(const TovraPropertySheet& source)
{
    m_TexEnvs.insert(source.m_TexEnvs.begin(), source.m_TexEnvs.end());
    m_Floats.insert(source.m_Floats.begin(), source.m_Floats.end());
    m_Colors.insert(source.m_Colors.begin(), source.m_Colors.end());
}
