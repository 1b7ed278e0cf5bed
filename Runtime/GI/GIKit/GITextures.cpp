#include "Runtime/GI/GIKit/GITextures.h"

#include <cstring>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/CreateTexture2D.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// The awake mode of an object made from code.
constexpr int kAwakeFromCode = 4;
constexpr int kGITextureHideFlags = 61;
constexpr int kGICubemapFilterMode = 2;
constexpr int kGICubemapLightmapFormat = 2;
constexpr int kGICubemapColorSpace = 0;

// Lightmap format and colour space of each kind: RGBM lighting is decoded by the shaders, the
// directionality is plain data.
struct GITextureKindSettings
{
    int lightmapFormat;
    int colorSpace;
};
GITextureKindSettings SettingsOf(GITextureKind kind)
{
    return kind == kGITextureRGBM ? GITextureKindSettings{2, 0} : GITextureKindSettings{0, 1};
}
} // namespace

Texture2D* CreateGITexture(int width, int height, GITextureKind kind, const char* name)
{
    Texture2D* texture = CreateTexture2D(kAwakeFromCode, kMemBaseObject);
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, nullptr))
    {
        Object::DeleteObjectNow(texture);
        return nullptr;
    }
    const GITextureKindSettings settings = SettingsOf(kind);
    texture->SetName(name);
    texture->SetLightmapFormat(settings.lightmapFormat);
    texture->SetColorSpace(settings.colorSpace);
    texture->UnshareTextureData();
    uint8_t* pixels = texture->GetWriteImageData(0);
    if (pixels == nullptr)
    {
        Object::DeleteObjectNow(texture);
        return nullptr;
    }
    std::memset(pixels, 0, size_t(texture->GetTextureData()->GetImageSize()));
    texture->ApplyKeepMipMaps();
    return texture;
}

Cubemap* CreateGICubemap(int faceSize, bool mipMaps)
{
    Cubemap* cube = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(cube);
    cube->Reset();
    cube->AwakeAfterLoad(kAwakeFromCode);
    cube->SetHideFlags(kGITextureHideFlags);
    if (!cube->InitTexture(faceSize, faceSize, kTexFormatRGBA32, mipMaps ? kTextureCreateMipChain : 0, 6, -1,
                           nullptr))
    {
        Object::DeleteObjectNow(cube);
        return nullptr;
    }
    cube->SetFilterMode(kGICubemapFilterMode);
    cube->SetName("Tovra GI cubemap");
    cube->SetLightmapFormat(kGICubemapLightmapFormat);
    cube->SetStoredColorSpace(kGICubemapColorSpace);
    cube->UnshareTextureData();
    for (int face = 0; face < 6; ++face)
        if (uint8_t* pixels = cube->GetWriteImageData(face))
            std::memset(pixels, 0, size_t(cube->GetTextureData()->GetImageSize()));
    cube->ApplyKeepMipMaps();
    return cube;
}
