#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

void RenderTexture::SetTextureProperty(ShaderPropertySheet& sheet, ShaderPropertyID name) const
{
    ShaderTextureInfo info;
    info.textureID = info.unscaledTextureID = GetTextureID();
    info.dimension = GetDimension();
    info.width = info.unscaledWidth = GetGLWidth();
    info.height = info.unscaledHeight = GetGLHeight();
    info.texelWidth = GetTexelSizeX();
    info.texelHeight = GetTexelSizeY();
    sheet.SetTextureWithScaleOffset(name, &info, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
