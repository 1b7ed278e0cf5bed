#include "Managed/TovraEngine/Texture.h"

#include <string>

#include "Managed/TovraEngine/QualitySettings.h"

namespace TovraEngine
{
namespace
{
// The one message of both size setters of the texture base.
const char kTextureSizeIsReadOnly[] = "not implemented: the size of a texture cannot be set";

// SetPixels writes a whole mip level: the base size shifted by the level (the shift count taken
// modulo 32, as the machine shifts), at least one texel.
int32_t MipLevelSide(int32_t side, int32_t mipLevel)
{
    const int32_t shifted = side >> (mipLevel & 31);
    return shifted < 1 ? 1 : shifted;
}
} // namespace

int32_t Texture::Internal_GetWidth(Texture* texture)
{
    static qorvax::InternalCall<int32_t(Texture*)> s_Call(
        "TovraEngine.Texture::Internal_GetWidth(TovraEngine.Texture)");
    return s_Call(texture);
}

int32_t Texture::Internal_GetHeight(Texture* texture)
{
    static qorvax::InternalCall<int32_t(Texture*)> s_Call(
        "TovraEngine.Texture::Internal_GetHeight(TovraEngine.Texture)");
    return s_Call(texture);
}

int32_t Texture::get_width()
{
    return Internal_GetWidth(this);
}

int32_t Texture::get_height()
{
    return Internal_GetHeight(this);
}

void Texture::set_width(int32_t)
{
    qorvax::RaiseByName("System", "Exception", kTextureSizeIsReadOnly);
}

void Texture::set_height(int32_t)
{
    qorvax::RaiseByName("System", "Exception", kTextureSizeIsReadOnly);
}

void Texture::set_filterMode(FilterMode mode)
{
    static qorvax::InternalCall<void(Texture*, FilterMode)> s_Call(
        "TovraEngine.Texture::set_filterMode(TovraEngine.FilterMode)");
    s_Call(this, mode);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    static qorvax::InternalCall<void(Texture2D*, int32_t, int32_t, TextureFormat, bool, bool, qorvax::IntPtr)>
        s_Call("TovraEngine.Texture2D::Internal_Create(TovraEngine.Texture2D,System.Int32,System.Int32,"
               "TovraEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    s_Call(this, width, height, format, mipmap, false, qorvax::IntPtr{0});
}

Texture2D* Texture2D::get_whiteTexture()
{
    static qorvax::InternalCall<Texture2D*()> s_Call("TovraEngine.Texture2D::get_whiteTexture()");
    return s_Call();
}

Color Texture2D::GetPixel(int32_t x, int32_t y)
{
    static qorvax::InternalCall<void(Texture2D*, int32_t, int32_t, Color*)> s_Call(
        "TovraEngine.Texture2D::INTERNAL_CALL_GetPixel(TovraEngine.Texture2D,System.Int32,System.Int32,"
        "TovraEngine.Color&)");
    Color color{};
    s_Call(this, x, y, &color);
    return color;
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    static qorvax::InternalCall<void(Texture2D*, float, float, Color*)> s_Call(
        "TovraEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(TovraEngine.Texture2D,System.Single,System."
        "Single,"
        "TovraEngine.Color&)");
    Color color{};
    s_Call(this, u, v, &color);
    return color;
}

void Texture2D::SetPixels(qorvax::Array<Color>* colors, int32_t miplevel)
{
    static qorvax::InternalCall<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, qorvax::Array<Color>*,
                                     int32_t)>
        s_Call("TovraEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
               "TovraEngine.Color[],System.Int32)");
    s_Call(this, 0, 0, MipLevelSide(get_width(), miplevel), MipLevelSide(get_height(), miplevel), colors,
           miplevel);
}

bool Texture2D::LoadImage(qorvax::Array<uint8_t>* data)
{
    static qorvax::InternalCall<bool(Texture2D*, qorvax::Array<uint8_t>*, bool)> s_Call(
        "TovraEngine.Texture2D::LoadImage(System.Byte[],System.Boolean)");
    return s_Call(this, data, false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    static qorvax::InternalCall<void(Texture2D*, bool, bool)> s_Call(
        "TovraEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
    s_Call(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    static qorvax::InternalCall<void(Texture2D*, Rect*, int32_t, int32_t, bool)> s_Call(
        "TovraEngine.Texture2D::INTERNAL_CALL_ReadPixels(TovraEngine.Texture2D,TovraEngine.Rect&,System."
        "Int32,"
        "System.Int32,System.Boolean)");
    s_Call(this, &source, destX, destY, recalculateMipMaps);
}

qorvax::Array<uint8_t>* Texture2D::EncodeToPNG()
{
    static qorvax::InternalCall<qorvax::Array<uint8_t>*(Texture2D*)> s_Call(
        "TovraEngine.Texture2D::EncodeToPNG()");
    return s_Call(this);
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
                         int32_t readWrite)
{
    static qorvax::InternalCall<void(RenderTexture*)> s_Create(
        "TovraEngine.RenderTexture::Internal_CreateRenderTexture(TovraEngine.RenderTexture)");
    static qorvax::InternalCall<void(RenderTexture*, bool)> s_SetSRGB(
        "TovraEngine.RenderTexture::Internal_SetSRGBReadWrite(TovraEngine.RenderTexture,System.Boolean)");
    s_Create(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    const bool sRGB =
        readWrite != 0 ? readWrite == 2 : QualitySettings::get_activeColorSpace() == ColorSpace::Linear;
    s_SetSRGB(this, sRGB);
}

int32_t RenderTexture::get_width()
{
    static qorvax::InternalCall<int32_t(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::Internal_GetWidth(TovraEngine.RenderTexture)");
    return s_Call(this);
}

void RenderTexture::set_width(int32_t value)
{
    static qorvax::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "TovraEngine.RenderTexture::Internal_SetWidth(TovraEngine.RenderTexture,System.Int32)");
    s_Call(this, value);
}

int32_t RenderTexture::get_height()
{
    static qorvax::InternalCall<int32_t(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::Internal_GetHeight(TovraEngine.RenderTexture)");
    return s_Call(this);
}

void RenderTexture::set_height(int32_t value)
{
    static qorvax::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "TovraEngine.RenderTexture::Internal_SetHeight(TovraEngine.RenderTexture,System.Int32)");
    s_Call(this, value);
}

RenderTextureFormat RenderTexture::get_format()
{
    static qorvax::InternalCall<RenderTextureFormat(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::get_format()");
    return s_Call(this);
}

void RenderTexture::set_format(RenderTextureFormat format)
{
    static qorvax::InternalCall<void(RenderTexture*, RenderTextureFormat)> s_Call(
        "TovraEngine.RenderTexture::set_format(TovraEngine.RenderTextureFormat)");
    s_Call(this, format);
}

void RenderTexture::set_depth(int32_t depth)
{
    static qorvax::InternalCall<void(RenderTexture*, int32_t)> s_Call(
        "TovraEngine.RenderTexture::set_depth(System.Int32)");
    s_Call(this, depth);
}

void RenderTexture::set_generateMips(bool generate)
{
    static qorvax::InternalCall<void(RenderTexture*, bool)> s_Call(
        "TovraEngine.RenderTexture::set_generateMips(System.Boolean)");
    s_Call(this, generate);
}

bool RenderTexture::Create()
{
    static qorvax::InternalCall<bool(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::INTERNAL_CALL_Create(TovraEngine.RenderTexture)");
    return s_Call(this);
}

void RenderTexture::Release()
{
    static qorvax::InternalCall<void(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::INTERNAL_CALL_Release(TovraEngine.RenderTexture)");
    s_Call(this);
}

bool RenderTexture::IsCreated()
{
    static qorvax::InternalCall<bool(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::INTERNAL_CALL_IsCreated(TovraEngine.RenderTexture)");
    return s_Call(this);
}

void RenderTexture::DiscardContents()
{
    static qorvax::InternalCall<void(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::INTERNAL_CALL_DiscardContents(TovraEngine.RenderTexture)");
    s_Call(this);
}

RenderTexture* RenderTexture::get_active()
{
    static qorvax::InternalCall<RenderTexture*()> s_Call("TovraEngine.RenderTexture::get_active()");
    return s_Call();
}

void RenderTexture::set_active(RenderTexture* texture)
{
    static qorvax::InternalCall<void(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::set_active(TovraEngine.RenderTexture)");
    s_Call(texture);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format)
{
    static qorvax::InternalCall<RenderTexture*(int32_t, int32_t, int32_t, RenderTextureFormat, int32_t,
                                               int32_t)>
        s_Call("TovraEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
               "TovraEngine.RenderTextureFormat,TovraEngine.RenderTextureReadWrite,System.Int32)");
    return s_Call(width, height, depthBuffer, format, 0, 1);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    static qorvax::InternalCall<void(RenderTexture*)> s_Call(
        "TovraEngine.RenderTexture::ReleaseTemporary(TovraEngine.RenderTexture)");
    s_Call(texture);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Texture);
QORVAX_DESCRIBE_CLASS(TovraEngine::Texture2D);
QORVAX_DESCRIBE_CLASS(TovraEngine::RenderTexture);
