#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
const int kMaxVolumeSide = 2048;
const size_t kVolumeAlignment = 32;

// 0 counts as a power of two here: such a side is refused later by the size checks.
bool IsPowerOfTwoOrZero(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

int64_t VolumeChainSize(int width, int height, int depth, int format, int mipCount)
{
    const int64_t pixelBytes = GetBytesFromTextureFormat(format);
    int64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int shift = std::min(level, 31);
        total += pixelBytes * std::max(width >> shift, 1) * std::max(height >> shift, 1) *
                 std::max(depth >> shift, 1);
    }
    return total;
}
} // namespace

void Texture3D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Texture3D, Texture, &ProduceHelper<Texture3D>, false);
}

Texture3D::Texture3D(MemoryLabel label) : Texture(label) {}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteDeviceTexture();
}

void Texture3D::CleanupBeforeDestroy()
{
    DeleteDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr) TOVRA_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
}

void Texture3D::DeleteDeviceTexture()
{
    if (m_Uploaded && HasGfxDevice()) GetGfxDevice().DeleteTexture(m_TextureID);
    m_Uploaded = false;
}

bool Texture3D::AllocateData(uint32_t dataSize)
{
    // One pixel more so row routines may read a little past the end.
    const size_t spare = size_t(std::max(GetBytesFromTextureFormat(m_Format), 1));
    m_Data =
        static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTexture, size_t(dataSize) + spare, kVolumeAlignment));
    return m_Data != nullptr;
}

int64_t Texture3D::RequiredDataSize() const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Depth <= 0 || m_Width > kMaxVolumeSide ||
        m_Height > kMaxVolumeSide || m_Depth > kMaxVolumeSide || m_Format < 1 || m_Format > 9 ||
        !IsValidTextureFormat(m_Format) || m_MipCount < 1 || m_MipCount > 32)
        return 0;
    return VolumeChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMaps)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringWithInstanceID("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format > 9 || !IsValidTextureFormat(format))
    {
        ErrorStringWithInstanceID("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxVolumeSide || height > kMaxVolumeSide || depth > kMaxVolumeSide)
    {
        ErrorStringWithInstanceID("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int mipCount = mipMaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t dataSize = VolumeChainSize(width, height, depth, format, mipCount);
    if (dataSize >= (int64_t(1) << 31))
    {
        ErrorStringWithInstanceID("Texture3D is too large", GetInstanceID());
        return false;
    }
    FreeData();
    DeleteDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = 0;
    if (!AllocateData(uint32_t(dataSize))) return false;
    memset(m_Data, 0xCD, size_t(dataSize) + size_t(GetBytesFromTextureFormat(format)));
    m_DataSize = uint32_t(dataSize);
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr) return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported",
                                  GetInstanceID());
        return;
    }
    // The rebuild writes every level down to 1x1x1, whatever the stored level count.
    if (RequiredDataSize() == 0 ||
        int64_t(m_DataSize) < VolumeChainSize(m_Width, m_Height, m_Depth, m_Format,
                                              CalculateMipMapCount3D(m_Width, m_Height, m_Depth)))
        return;
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::UploadTexture(bool full)
{
    if (!HasGfxDevice() || !GetGraphicsCaps().has3DTexture) return false;
    const int64_t required = RequiredDataSize();
    if (m_Data == nullptr || required == 0 || int64_t(m_DataSize) < required)
    {
        ErrorStringWithInstanceID("Texture3D data is smaller than its size, format and mip levels need",
                                  GetInstanceID());
        return false;
    }
    const uint32_t flags = (full || !m_Uploaded) ? 2 : 0;
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture3D(m_TextureID, m_Data, m_DataSize, m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                           flags);
    TextureIDMap::Add(m_TextureID, this);
    ApplySettings();
    device.SetTextureName(m_TextureID, GetName());
    m_Uploaded = true;
    return true;
}

void Texture3D::Apply(bool updateMipMaps)
{
    if (updateMipMaps) RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::AwakeAfterLoad(int mode)
{
    Texture::AwakeAfterLoad(mode);
    if ((mode & ~4) != 0 || m_Data != nullptr) UploadTexture(false);
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteDeviceTexture();
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

bool Texture3D::ExtractImage(ImageReference& destination, int blitMode, bool, int) const
{
    const int64_t sliceBytes = int64_t(m_Width) * m_Height * GetBytesFromTextureFormat(m_Format);
    if (m_Data == nullptr || m_Width <= 0 || m_Height <= 0 || sliceBytes > int64_t(m_DataSize)) return false;
    const ImageReference slice(m_Width, m_Height, m_Width * GetBytesFromTextureFormat(m_Format), m_Format,
                               m_Data);
    BlitImageInto(slice, destination, blitMode);
    return true;
}
