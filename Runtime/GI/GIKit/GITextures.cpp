#include "Runtime/GI/GIKit/GITextures.h"

#include <cstring>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/Cubemap.h"

namespace
{
// The awake mode of an object made from code.
constexpr int kAwakeFromCode = 4;
constexpr int kGITextureHideFlags = 61;
constexpr int kGICubemapFilterMode = 2;
constexpr int kGICubemapLightmapFormat = 2;
constexpr int kGICubemapColorSpace = 0;
} // namespace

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
