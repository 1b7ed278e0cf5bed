#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Textures/AsyncUploadManager.h"

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

namespace
{
const int kCubeFaceCount = 6;
} // namespace

// The device derives each face's bytes from the side, format and mip count.
bool UploadTextureCubeData(int32_t textureID, const uint8_t* data, size_t totalSize, int /*faceBytes*/, int size,
                           int, int mipCount, int format, uint32_t uploadFlags, int colorSpace,
                           GfxDevice& device)
{
    device.UploadTextureCube(textureID, data, totalSize, size, format, mipCount, uploadFlags, colorSpace);
    return true;
}

void Cubemap::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Cubemap, Texture2D, &ProduceHelper<Cubemap>, false);
}

Cubemap::Cubemap(MemoryLabel label) : Texture2D(label), m_SourceTextures(kCubeFaceCount) {}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, int format, int flags, int, int mipCount,
                          void* nativeTexture)
{
    if (!::IsPowerOfTwo(width) || !::IsPowerOfTwo(height))
    {
        ErrorStringWithInstanceID("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringWithInstanceID("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount, mipCount, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

void Cubemap::UploadTexture(bool full)
{
    if (m_GLWidth != m_GLHeight || m_TexData == nullptr || m_TexData->GetImageCount() != kCubeFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        if (m_TexData == nullptr) return;
    }
    if (!HasGfxDevice()) return;
    // A block with fewer than six faces would let the device read past its end.
    if (m_TexData->GetImageCount() < kCubeFaceCount) return;
    UnshareTextureData();
    SharedTextureData* block = m_TexData;
    block->AddRef();
    const uint32_t flags = (full || !m_Uploaded) ? 3 : 1;
    GfxDevice& device = GetGfxDevice();
    const int colorSpace = GetActiveTextureColorSpace();
    device.UploadTextureCube(m_TextureID, block->GetImageData(0),
                             size_t(block->GetImageSize()) * kCubeFaceCount, m_GLWidth, block->GetFormat(),
                             HasMipMap() ? m_MipCount : 1, flags, colorSpace);
    device.ReleaseSharedTextureData(block);
    TextureIDMap::Add(m_TextureID, this);
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(m_TextureID, GetName());
    if (!m_IsReadable) DropTextureData();
}

bool Cubemap::FillAsyncUploadCommand(AsyncUploadRequest& command)
{
    const int format = GetTextureFormat();
    const int64_t faceSize = m_TexData != nullptr
                                 ? int64_t(m_TexData->GetImageSize())
                                 : ComputeMipChainSize(m_Width, m_Height, format, m_MipCount);
    const int64_t total = faceSize * kCubeFaceCount;
    if (m_Width <= 0 || m_GLWidth != m_GLHeight || int64_t(m_StreamData.size) != total) return false;
    m_TextureSettings.m_WrapMode = 1;
    command.dataFormat = format;
    command.path = m_StreamData.path.c_str();
    command.offset = m_StreamData.offset;
    command.name = GetName();
    command.width = m_GLWidth;
    command.height = m_GLHeight;
    command.textureID = m_TextureID;
    command.unscaledTextureID = m_TextureID;
    command.mipBias = m_TextureSettings.m_MipBias;
    command.uploadFlags = m_Uploaded ? 1 : 3;
    command.imageSize = int32_t(faceSize);
    command.imageCount = 1;
    command.dataSize = uint32_t(total);
    command.formatWord =
        AsyncUploadFormatWord() & ~uint32_t(kAsyncUploadConvert | kAsyncUploadUnscaledFollows);
    m_Uploaded = true;
    return true;
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr) return;
    if (IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported",
                                  GetInstanceID());
        return;
    }
    if (m_TexData->GetImageCount() != kCubeFaceCount)
    {
        ErrorString("Cubemap must have 6 faces");
        return;
    }
    // The rebuild writes every level down to 1x1, whatever the stored level count.
    if (m_TexData->GetImageSize() <
        ComputeFullMipChainSize(m_TexData->GetWidth(), m_TexData->GetWidth(), m_TexData->GetFormat()))
        return;
    UnshareTextureData();
    for (int face = 0; face < kCubeFaceCount; ++face)
        CreateMipMap(m_TexData->GetImageData(face), m_TexData->GetWidth(), m_TexData->GetWidth(), 1,
                     m_TexData->GetFormat());
}
