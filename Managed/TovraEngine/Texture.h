#pragma once
// Textures as scripts see them: the texture base with its size and filtering, textures with CPU
// pixels that scripts create, fill, read back and encode, and render textures with the temporary
// pool and the active target. Each member is one internal call or shapes its arguments for one.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};
QORVAX_ENUM(TextureFormat, "TovraEngine.dll", "TovraEngine", "TextureFormat")
{
    c.Value("Alpha8", TextureFormat::Alpha8);
    c.Value("ARGB4444", TextureFormat::ARGB4444);
    c.Value("RGB24", TextureFormat::RGB24);
    c.Value("RGBA32", TextureFormat::RGBA32);
    c.Value("ARGB32", TextureFormat::ARGB32);
    c.Value("RGB565", TextureFormat::RGB565);
    c.Value("DXT1", TextureFormat::DXT1);
    c.Value("DXT5", TextureFormat::DXT5);
    c.Value("RGBA4444", TextureFormat::RGBA4444);
    c.Value("BGRA32", TextureFormat::BGRA32);
    c.Value("RHalf", TextureFormat::RHalf);
    c.Value("RGHalf", TextureFormat::RGHalf);
    c.Value("RGBAHalf", TextureFormat::RGBAHalf);
    c.Value("RFloat", TextureFormat::RFloat);
    c.Value("RGFloat", TextureFormat::RGFloat);
    c.Value("RGBAFloat", TextureFormat::RGBAFloat);
    c.Value("PVRTC_RGB2", TextureFormat::PVRTC_RGB2);
    c.Value("PVRTC_RGBA2", TextureFormat::PVRTC_RGBA2);
    c.Value("PVRTC_RGB4", TextureFormat::PVRTC_RGB4);
    c.Value("PVRTC_RGBA4", TextureFormat::PVRTC_RGBA4);
    c.Value("ETC_RGB4", TextureFormat::ETC_RGB4);
    c.Value("ATC_RGB4", TextureFormat::ATC_RGB4);
    c.Value("ATC_RGBA8", TextureFormat::ATC_RGBA8);
    c.Value("EAC_R", TextureFormat::EAC_R);
    c.Value("EAC_R_SIGNED", TextureFormat::EAC_R_SIGNED);
    c.Value("EAC_RG", TextureFormat::EAC_RG);
    c.Value("EAC_RG_SIGNED", TextureFormat::EAC_RG_SIGNED);
    c.Value("ETC2_RGB", TextureFormat::ETC2_RGB);
    c.Value("ETC2_RGBA1", TextureFormat::ETC2_RGBA1);
    c.Value("ETC2_RGBA8", TextureFormat::ETC2_RGBA8);
    c.Value("ASTC_RGB_4x4", TextureFormat::ASTC_RGB_4x4);
    c.Value("ASTC_RGB_5x5", TextureFormat::ASTC_RGB_5x5);
    c.Value("ASTC_RGB_6x6", TextureFormat::ASTC_RGB_6x6);
    c.Value("ASTC_RGB_8x8", TextureFormat::ASTC_RGB_8x8);
    c.Value("ASTC_RGB_10x10", TextureFormat::ASTC_RGB_10x10);
    c.Value("ASTC_RGB_12x12", TextureFormat::ASTC_RGB_12x12);
    c.Value("ASTC_RGBA_4x4", TextureFormat::ASTC_RGBA_4x4);
    c.Value("ASTC_RGBA_5x5", TextureFormat::ASTC_RGBA_5x5);
    c.Value("ASTC_RGBA_6x6", TextureFormat::ASTC_RGBA_6x6);
    c.Value("ASTC_RGBA_8x8", TextureFormat::ASTC_RGBA_8x8);
    c.Value("ASTC_RGBA_10x10", TextureFormat::ASTC_RGBA_10x10);
    c.Value("ASTC_RGBA_12x12", TextureFormat::ASTC_RGBA_12x12);
}

enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    ARGB2101010 = 8,
    DefaultHDR = 9,
    ARGBFloat = 11,
    RGFloat = 12,
    RGHalf = 13,
    RFloat = 14,
    RHalf = 15,
    R8 = 16,
    ARGBInt = 17,
    RGInt = 18,
    RInt = 19,
    BGRA32 = 20,
};
QORVAX_ENUM(RenderTextureFormat, "TovraEngine.dll", "TovraEngine", "RenderTextureFormat")
{
    c.Value("ARGB32", RenderTextureFormat::ARGB32);
    c.Value("Depth", RenderTextureFormat::Depth);
    c.Value("ARGBHalf", RenderTextureFormat::ARGBHalf);
    c.Value("Shadowmap", RenderTextureFormat::Shadowmap);
    c.Value("RGB565", RenderTextureFormat::RGB565);
    c.Value("ARGB4444", RenderTextureFormat::ARGB4444);
    c.Value("ARGB1555", RenderTextureFormat::ARGB1555);
    c.Value("Default", RenderTextureFormat::Default);
    c.Value("ARGB2101010", RenderTextureFormat::ARGB2101010);
    c.Value("DefaultHDR", RenderTextureFormat::DefaultHDR);
    c.Value("ARGBFloat", RenderTextureFormat::ARGBFloat);
    c.Value("RGFloat", RenderTextureFormat::RGFloat);
    c.Value("RGHalf", RenderTextureFormat::RGHalf);
    c.Value("RFloat", RenderTextureFormat::RFloat);
    c.Value("RHalf", RenderTextureFormat::RHalf);
    c.Value("R8", RenderTextureFormat::R8);
    c.Value("ARGBInt", RenderTextureFormat::ARGBInt);
    c.Value("RGInt", RenderTextureFormat::RGInt);
    c.Value("RInt", RenderTextureFormat::RInt);
    c.Value("BGRA32", RenderTextureFormat::BGRA32);
}

enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};
QORVAX_ENUM(FilterMode, "TovraEngine.dll", "TovraEngine", "FilterMode")
{
    c.Value("Point", FilterMode::Point);
    c.Value("Bilinear", FilterMode::Bilinear);
    c.Value("Trilinear", FilterMode::Trilinear);
}

class Texture : public Object
{
public:
    // Derived classes create the native texture.
    void ctor() {}

    virtual int32_t get_width();
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    virtual void set_height(int32_t value);
    void set_filterMode(FilterMode mode);

    static int32_t Internal_GetWidth(Texture* texture);
    static int32_t Internal_GetHeight(Texture* texture);

    QORVAX_CLASS(Texture, Object, "TovraEngine.dll", "TovraEngine", "Texture")
    {
        c.Constructor(&Texture::ctor);
        c.Property("width", &Texture::get_width, &Texture::set_width);
        c.Property("height", &Texture::get_height, &Texture::set_height);
        c.Property("filterMode", nullptr, &Texture::set_filterMode);
    }
};

class Texture2D : public Texture
{
public:
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap);

    static Texture2D* get_whiteTexture();
    Color GetPixel(int32_t x, int32_t y);
    Color GetPixelBilinear(float u, float v);
    void SetPixels(qorvax::Array<Color>* colors) { SetPixels(colors, 0); }
    void SetPixels(qorvax::Array<Color>* colors, int32_t miplevel);
    bool LoadImage(qorvax::Array<uint8_t>* data);
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void ReadPixels(Rect source, int32_t destX, int32_t destY) { ReadPixels(source, destX, destY, true); }
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    qorvax::Array<uint8_t>* EncodeToPNG();

    QORVAX_CLASS(Texture2D, Texture, "TovraEngine.dll", "TovraEngine", "Texture2D")
    {
        c.Sealed();
        c.Constructor(&Texture2D::ctor);
        c.Property("whiteTexture", &Texture2D::get_whiteTexture);
        c.Method("GetPixel", &Texture2D::GetPixel);
        c.Method("GetPixelBilinear", &Texture2D::GetPixelBilinear);
        c.Method("SetPixels", static_cast<void (Texture2D::*)(qorvax::Array<Color>*)>(&Texture2D::SetPixels));
        c.Method("SetPixels",
                 static_cast<void (Texture2D::*)(qorvax::Array<Color>*, int32_t)>(&Texture2D::SetPixels));
        c.Method("LoadImage", &Texture2D::LoadImage);
        c.Method("Apply", static_cast<void (Texture2D::*)()>(&Texture2D::Apply));
        c.Method("Apply", static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply));
        c.Method("ReadPixels",
                 static_cast<void (Texture2D::*)(Rect, int32_t, int32_t)>(&Texture2D::ReadPixels));
        c.Method("ReadPixels",
                 static_cast<void (Texture2D::*)(Rect, int32_t, int32_t, bool)>(&Texture2D::ReadPixels));
        c.Method("EncodeToPNG", &Texture2D::EncodeToPNG);
    }
};

class RenderTexture : public Texture
{
public:
    // readWrite: 0 follows the project's colour space, 2 asks for sRGB, any other value for linear.
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, int32_t readWrite);

    int32_t get_width() override;
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat format);
    void set_depth(int32_t depth);
    void set_generateMips(bool generate);
    bool Create();
    void Release();
    bool IsCreated();
    void DiscardContents();
    static RenderTexture* get_active();
    static void set_active(RenderTexture* texture);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                       RenderTextureFormat format);
    static void ReleaseTemporary(RenderTexture* texture);

    QORVAX_CLASS(RenderTexture, Texture, "TovraEngine.dll", "TovraEngine", "RenderTexture")
    {
        c.Constructor(&RenderTexture::ctor);
        c.Property("width", &RenderTexture::get_width, &RenderTexture::set_width);
        c.Property("height", &RenderTexture::get_height, &RenderTexture::set_height);
        c.Property("format", &RenderTexture::get_format, &RenderTexture::set_format);
        c.Property("depth", nullptr, &RenderTexture::set_depth);
        c.Property("generateMips", nullptr, &RenderTexture::set_generateMips);
        c.Method("Create", &RenderTexture::Create);
        c.Method("Release", &RenderTexture::Release);
        c.Method("IsCreated", &RenderTexture::IsCreated);
        c.Method("DiscardContents", &RenderTexture::DiscardContents);
        c.Property("active", &RenderTexture::get_active, &RenderTexture::set_active);
        c.Method("GetTemporary", &RenderTexture::GetTemporary);
        c.Method("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Texture);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Texture2D);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RenderTexture);
