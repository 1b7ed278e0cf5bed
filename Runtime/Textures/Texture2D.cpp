#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Files/File.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Textures/AsyncUploadManager.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

int FloorLog2(int value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// The source level whose size best matches a target of (width, height).
int BestMatchingLevel(int sourceWidth, int sourceHeight, int sourceMipCount, int width, int height)
{
    const int level = std::max(FloorLog2(sourceWidth) - FloorLog2(width), FloorLog2(sourceHeight) - FloorLog2(height));
    return std::clamp(level, 0, std::max(sourceMipCount - 1, 0));
}

ImageReference LevelImage(const SharedTextureData& block, int image, int level)
{
    const int width = MipLevelSide(block.GetWidth(), level);
    return ImageReference(width, MipLevelSide(block.GetHeight(), level),
                          GetRowBytesFromWidthAndFormat(width, block.GetFormat()), block.GetFormat(),
                          MipLevelData(block, image, level));
}

// A compressed level decoded to RGBA32, its sides rounded up to whole blocks; false when no decoder
// takes the format.
bool DecodeLevel(const SharedTextureData& block, int image, int level, Image& decoded)
{
    const int width = MipLevelSide(block.GetWidth(), level);
    const int height = MipLevelSide(block.GetHeight(), level);
    const int paddedWidth = (width + 3) & ~3;
    const int paddedHeight = (height + 3) & ~3;
    decoded.SetImageSize(paddedWidth, paddedHeight, kTexFormatRGBA32);
    const size_t bytes = size_t(ComputeImageSize(width, height, block.GetFormat()));
    return DecompressNativeTextureFormat(block.GetFormat(), width, height, MipLevelData(block, image, level), bytes,
                                         paddedWidth, paddedHeight, decoded.GetImageData());
}
} // namespace

int CalculateGLTextureSize(int size, bool hasMipMaps, int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int multiple = GetTextureSizeAlignment(format);
    int result = (size + multiple - 1) / multiple * multiple;
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.compressedTexturesNeedPOT)
        result = NextPowerOfTwo(result);
    const bool permitted = hasMipMaps ? caps.npotSupport == 2 : caps.npotSupport >= 1;
    return permitted ? result : NextPowerOfTwo(result);
}

bool UploadTexture2DData(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height,
                         int mipCount, int format, uint32_t uploadFlags, int usageMode, int colorSpace,
                         int masterTextureLimit, GfxDevice& device)
{
    int skip = std::min(masterTextureLimit, mipCount - 1);
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    const uint8_t* const end = data + dataSize;
    int skipped = 0;
    auto skipLevel = [&]() {
        data += ComputeImageSize(width, height, format);
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        ++skipped;
    };
    while (skipped < skip)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();
    if (width > maxSize || height > maxSize || data > end)
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(textureID, kTexDim2D, kPlaceholder, sizeof(kPlaceholder), 1, 1, kTexFormatARGB32, 1,
                               uploadFlags, usageMode, colorSpace);
        return true;
    }
    device.UploadTexture2D(textureID, kTexDim2D, data, size_t(end - data), width, height, format, mipCount - skipped,
                           uploadFlags, usageMode, colorSpace);
    return true;
}

void Texture2D::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Texture2D, Texture, &ProduceHelper<Texture2D>, false);
}

Texture2D::Texture2D(MemoryLabel label) : Texture(label)
{
    if (HasGfxDevice())
        m_UnscaledTextureID = GetRealGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D()
{
    DropTextureData();
}

void Texture2D::CleanupBeforeDestroy()
{
    DeleteDeviceTextures();
    if (m_UnscaledTextureID != 0)
    {
        TextureIDMap::Remove(m_UnscaledTextureID);
        if (HasGfxDevice())
            GetRealGfxDevice().FreeTextureID(m_UnscaledTextureID);
        m_UnscaledTextureID = 0;
    }
    Texture::CleanupBeforeDestroy();
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

MemoryLabel Texture2D::BlockLabel() const
{
    return GetAllocationLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void Texture2D::DropTextureData()
{
    if (m_TexData != nullptr)
        m_TexData->Release();
    m_TexData = nullptr;
}

void Texture2D::DeleteDeviceTextures()
{
    if (!HasGfxDevice())
    {
        m_Uploaded = m_UnscaledUploaded = false;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_Uploaded)
        device.DeleteTexture(m_TextureID);
    if (m_UnscaledUploaded)
        device.DeleteTexture(m_UnscaledTextureID);
    m_Uploaded = m_UnscaledUploaded = false;
}

int32_t Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledUploaded ? m_UnscaledTextureID : m_TextureID;
}

int Texture2D::GetTextureFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

bool Texture2D::SupportsNonPowerOfTwoSize() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedTexturesNeedPOT && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return HasMipMap() ? caps.npotSupport == 2 : true;
}

void Texture2D::UpdatePowerOfTwoAndClamp()
{
    m_PowerOfTwo = ::IsPowerOfTwo(m_Width) && ::IsPowerOfTwo(m_Height);
    if (!m_PowerOfTwo && !HasMipMap() && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = 1;
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                                GetDepthCompareMode());
}

void Texture2D::UnloadFromGfxDevice(bool forceAll)
{
    if (m_ReloadProhibited && !forceAll)
        return;
    DeleteDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_ReloadProhibited)
        return;
    if (m_TexData == nullptr && !m_StreamData.path.empty())
    {
        // Streamed pixels are read again from their resource file.
        if (LoadStreamedDataNow())
            UploadTexture(true);
        DropTextureData();
        return;
    }
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels left memory after upload and no file reload exists here: the device texture is
    // gone, the run-time sampler settings stay for when pixels arrive again.
    ApplySettings();
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount,
                            void* nativeTexture)
{
    if (width > kMaxTextureDimension || height > kMaxTextureDimension || width < 0 || height < 0)
    {
        ErrorStringWithInstanceID("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringWithInstanceID("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipChain = (flags & kTextureCreateMipChain) != 0;
    const int64_t imageSize =
        mipChain ? ComputeFullMipChainSize(width, height, format) : ComputeImageSize(width, height, format);
    const int glWidth = CalculateGLTextureSize(width, mipChain, format);
    const int glHeight = CalculateGLTextureSize(height, mipChain, format);
    const int fullCount = CalculateMipMapCount3D(glWidth, glHeight, 1);
    if (mipCount == -1)
        mipCount = mipChain ? fullCount : 1;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    const int64_t total = imageSize * std::max(imageCount, 0);
    if (imageSize > limit || total > limit || total + GetBytesFromTextureFormat(format) > limit)
        return false;

    if (nativeTexture != nullptr)
    {
        if (HasGfxDevice())
            GetGfxDevice().RegisterNativeTexture(m_TextureID, nativeTexture);
        flags |= kTextureCreateNative;
    }
    DropTextureData();
    if ((flags & kTextureCreateKeepDeviceTextures) == 0)
        DeleteDeviceTextures();
    m_TextureDimension = kTexDim2D;
    m_CreationFlags = flags;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_GLWidth = glWidth;
    m_GLHeight = glHeight;
    m_MipCount = (mipCount > 0 && mipCount <= fullCount) ? mipCount : 1;
    if ((flags & kTextureCreateNative) == 0)
        m_TexData = new SharedTextureData(BlockLabel(), width, height, format, int(imageSize), imageCount, m_MipCount,
                                          (flags & kTextureCreateNoZeroFill) == 0, true);
    SetTexelSize(1.0f / float(std::max(glWidth, 1)), 1.0f / float(std::max(glHeight, 1)));
    UpdatePowerOfTwoAndClamp();
    return true;
}

void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    SharedTextureData* copy = new SharedTextureData(*m_TexData);
    m_TexData->Release();
    m_TexData = copy;
}

bool Texture2D::GetWriteImageReference(int imageIndex, int mipLevel, ImageReference& out)
{
    if (m_TexData == nullptr)
        return false;
    UnshareTextureData();
    return m_TexData->GetImageReference(imageIndex, mipLevel, out);
}

uint8_t* Texture2D::GetWriteImageData(int imageIndex)
{
    if (m_TexData == nullptr || !m_TexData->IsAllocated() || imageIndex < 0 || imageIndex >= m_TexData->GetImageCount())
        return nullptr;
    UnshareTextureData();
    return m_TexData->GetImageData(imageIndex);
}

bool Texture2D::IsDirectUpload() const
{
    const int multiple = GetTextureSizeAlignment(GetTextureFormat());
    return m_Width % multiple == 0 && m_Height % multiple == 0 && (m_PowerOfTwo || SupportsNonPowerOfTwoSize());
}

SharedTextureData* Texture2D::MakeConvertedBlock(bool padded) const
{
    const SharedTextureData& source = *m_TexData;
    const int format = source.GetFormat();
    const bool compressed = IsCompressedTextureFormat(format);
    const int targetFormat = (!padded && compressed) ? int(kTexFormatRGBA32) : format;
    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    const int imageSize = int(ComputeMipChainSize(m_GLWidth, m_GLHeight, targetFormat, mipCount));
    SharedTextureData* block = new SharedTextureData(kMemTexture, m_GLWidth, m_GLHeight, targetFormat, imageSize,
                                                     source.GetImageCount(), mipCount, true, true);
    const int levels = std::min(mipCount, m_MipCount);
    for (int image = 0; image < source.GetImageCount(); ++image)
    {
        for (int level = 0; level < levels; ++level)
        {
            ImageReference target = LevelImage(*block, image, level);
            const int sourceLevel = BestMatchingLevel(source.GetWidth(), source.GetHeight(), source.GetMipCount(),
                                                      target.GetWidth(), target.GetHeight());
            const int sourceWidth = MipLevelSide(source.GetWidth(), sourceLevel);
            const int sourceHeight = MipLevelSide(source.GetHeight(), sourceLevel);
            if (padded && compressed)
            {
                CopyCompressedImageBlocks(format, MipLevelData(source, image, sourceLevel), sourceWidth, sourceHeight,
                                          MipLevelData(*block, image, level), target.GetWidth(), target.GetHeight(),
                                          true);
            }
            else if (padded)
            {
                BlitImageAt(target, 0, 0, LevelImage(source, image, sourceLevel));
                PadImageBorder(target, std::min(sourceWidth, target.GetWidth()),
                               std::min(sourceHeight, target.GetHeight()));
            }
            else if (compressed)
            {
                Image decoded;
                if (DecodeLevel(source, image, sourceLevel, decoded))
                    BlitImageInto(decoded.ClipImage(0, 0, sourceWidth, sourceHeight), target, kImageBlitBilinear);
            }
            else
            {
                BlitImageInto(LevelImage(source, image, sourceLevel), target, kImageBlitBilinear);
            }
        }
    }
    return block;
}

void Texture2D::UploadTexture(bool full)
{
    if (m_TexData == nullptr)
    {
        ErrorStringWithInstanceID("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || !HasGfxDevice())
        return;
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;

    SharedTextureData* mainBlock;
    SharedTextureData* unscaledBlock = nullptr;
    if (IsDirectUpload())
    {
        mainBlock = m_TexData;
        mainBlock->AddRef();
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    }
    else if (m_LightmapFormat == kTexUsagePadded)
    {
        mainBlock = MakeConvertedBlock(true);
        m_GLWidth = mainBlock->GetWidth();
        m_GLHeight = mainBlock->GetHeight();
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
    }
    else
    {
        mainBlock = MakeConvertedBlock(false);
        unscaledBlock = MakeConvertedBlock(true);
    }

    GfxDevice& device = GetGfxDevice();
    const int colorSpace = GetActiveTextureColorSpace();
    const int mipCount = HasMipMap() ? mainBlock->GetMipCount() : 1;
    uint32_t flags = (full || !m_Uploaded) ? 3 : 1;
    if (m_CreationFlags & kTextureCreateDeviceFlag)
        flags |= 4;
    if (m_IsReadable)
        flags |= 16;
    UploadTexture2DData(m_TextureID, mainBlock->GetImageData(0), size_t(mainBlock->GetImageSize()),
                        mainBlock->GetWidth(), mainBlock->GetHeight(), mipCount, mainBlock->GetFormat(), flags,
                        m_LightmapFormat, colorSpace, GetMasterTextureLimit(), device);
    TextureIDMap::Add(m_TextureID, this);
    m_TextureSettings.Apply(m_TextureID, GetDimension(), mainBlock->GetMipCount() > 1, colorSpace,
                            GetDepthCompareMode());
    m_Uploaded = true;
    device.ReleaseSharedTextureData(mainBlock);

    const bool sameSize = m_GLWidth == m_Width && m_GLHeight == m_Height;
    if (unscaledBlock != nullptr && !sameSize)
    {
        uint32_t unscaledFlags = (full || !m_UnscaledUploaded) ? 3 : 1;
        if (m_CreationFlags & kTextureCreateDeviceFlag)
            unscaledFlags |= 4;
        const int unscaledMips = HasMipMap() ? unscaledBlock->GetMipCount() : 1;
        UploadTexture2DData(m_UnscaledTextureID, unscaledBlock->GetImageData(0),
                            size_t(unscaledBlock->GetImageSize()), unscaledBlock->GetWidth(),
                            unscaledBlock->GetHeight(), unscaledMips, unscaledBlock->GetFormat(), unscaledFlags,
                            m_LightmapFormat, colorSpace, GetMasterTextureLimit(), device);
        m_UnscaledUploaded = true;
        TextureIDMap::Add(m_UnscaledTextureID, this);
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), unscaledBlock->GetMipCount() > 1, colorSpace,
                                GetDepthCompareMode());
        device.ReleaseSharedTextureData(unscaledBlock);
    }
    else if (unscaledBlock != nullptr)
    {
        unscaledBlock->Release();
    }
    device.SetTextureName(m_TextureID, GetName());
    if (!m_IsReadable)
        DropTextureData();
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_ReloadProhibited = true;
    }
    if (!IsCompressedTextureFormat(GetTextureFormat()) && updateMipMaps)
        ApplyAndRebuildMipMaps();
    else
        ApplyKeepMipMaps();
}

void Texture2D::ApplyAndRebuildMipMaps()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::ApplyKeepMipMaps()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The rebuild writes every level down to 1x1, whatever the stored level count.
    if (m_TexData->GetImageSize() <
        ComputeFullMipChainSize(m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat()))
        return;
    UnshareTextureData();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(m_TexData->GetImageData(image), m_TexData->GetWidth(), m_TexData->GetHeight(), 1,
                     m_TexData->GetFormat());
}

bool Texture2D::ExtractImage(ImageReference& destination, int blitMode, bool chooseLevel, int imageIndex) const
{
    if (m_TexData == nullptr || !m_TexData->IsAllocated())
    {
        ErrorStringWithInstanceID("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const SharedTextureData& block = *m_TexData;
    if (imageIndex < 0 || imageIndex >= block.GetImageCount())
        return false;
    const int level = chooseLevel ? BestMatchingLevel(block.GetWidth(), block.GetHeight(), block.GetMipCount(),
                                                      destination.GetWidth(), destination.GetHeight())
                                  : 0;
    const int width = MipLevelSide(block.GetWidth(), level);
    const int height = MipLevelSide(block.GetHeight(), level);
    Image decoded;
    ImageReference source;
    if (IsCompressedTextureFormat(block.GetFormat()))
    {
        if (!DecodeLevel(block, imageIndex, level, decoded))
            return false;
        source = decoded.ClipImage(0, 0, width, height);
    }
    else
    {
        source = LevelImage(block, imageIndex, level);
    }
    BlitImageInto(source, destination, blitMode);
    if (blitMode == kImageBlitCopy)
        PadImageBorder(destination, std::min(width, destination.GetWidth()), std::min(height, destination.GetHeight()));
    return true;
}

void Texture2D::AwakeAfterLoad(int mode)
{
    Texture::AwakeAfterLoad(mode);
    if (mode & 0x20)
        return;
    if (m_StreamData.path.empty())
    {
        if (m_TexData != nullptr)
            UploadTexture(false);
        return;
    }
    if (m_AsyncUpload == nullptr)
    {
        // Not queued (no upload manager, or data that must be converted): read it here.
        if (LoadStreamedDataNow())
            UploadTexture(false);
        DropTextureData();
        return;
    }
    TextureIDMap::Add(m_TextureID, this);
    if ((m_GLWidth != m_Width || m_GLHeight != m_Height) && m_LightmapFormat != kTexUsagePadded)
        TextureIDMap::Add(m_UnscaledTextureID, this);
    if (HasGfxDevice())
    {
        const QualitySettings* quality = GetQualitySettings();
        const int bufferSizeMB = quality != nullptr ? quality->GetCurrent().asyncUploadBufferSize : 4;
        GetGfxDevice().SyncAsyncResourceUpload(0, m_AsyncUpload, uint32_t(m_AsyncUploadFence), bufferSizeMB);
    }
    m_AsyncUpload = nullptr;
    DropTextureData();
}

void Texture2D::AwakeAfterLoadThreaded()
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (m_StreamData.path.empty() || manager == nullptr || m_AsyncUpload != nullptr)
        return;
    AsyncUploadRequest* request = manager->AcquireRequest();
    if (!FillAsyncUploadCommand(*request))
    {
        manager->ReturnRequest(request);
        return;
    }
    m_AsyncUpload = request;
    m_AsyncUploadFence = request->fence.load();
    manager->QueueRequest(request);
}

bool Texture2D::FillAsyncUploadCommand(AsyncUploadRequest& command)
{
    const int format = GetTextureFormat();
    const int64_t expected = m_TexData != nullptr ? int64_t(m_TexData->GetTotalImageBytes())
                                                  : ComputeMipChainSize(m_Width, m_Height, format, m_MipCount);
    if (!IsDirectUpload() || m_Width <= 0 || m_Height <= 0 || int64_t(m_StreamData.size) != expected)
        return false;
    command.dataFormat = format;
    command.path = m_StreamData.path.c_str();
    command.offset = m_StreamData.offset;
    command.name = GetName();
    command.width = m_Width;
    command.height = m_Height;
    command.textureID = m_TextureID;
    command.unscaledTextureID = GetUnscaledTextureID();
    command.mipBias = m_TextureSettings.m_MipBias;
    command.uploadFlags = m_Uploaded ? 1 : 3;
    if (GetClassID() == kClassID && (m_CreationFlags & kTextureCreateDeviceFlag))
        command.uploadFlags |= 4;
    command.imageSize = m_TexData != nullptr ? m_TexData->GetImageSize() : int32_t(expected);
    command.imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 1;
    command.dataSize = m_StreamData.size;
    command.formatWord = AsyncUploadFormatWord();
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    m_Uploaded = true;
    return true;
}

uint32_t Texture2D::AsyncUploadFormatWord() const
{
    const int mipCount = HasMipMap() ? m_MipCount : 1;
    return uint32_t(mipCount & 0xFF) | uint32_t(m_TextureSettings.GetEffectiveAniso() & 0x3F) << kAsyncUploadAnisoShift |
           uint32_t(GetDimension() & 0xF) << kAsyncUploadDimensionShift |
           uint32_t(m_LightmapFormat & 0xF) << kAsyncUploadUsageShift |
           uint32_t(m_TextureSettings.m_FilterMode & 0x7) << kAsyncUploadFilterShift |
           uint32_t(m_TextureSettings.m_WrapMode & 0x3) << kAsyncUploadWrapShift |
           uint32_t(GetActiveTextureColorSpace() & 0x3) << kAsyncUploadColorSpaceShift |
           (m_MipCount > 1 ? uint32_t(kAsyncUploadHasMips) : 0u);
}

bool Texture2D::LoadStreamedDataNow()
{
    const int format = GetTextureFormat();
    if (m_TexData == nullptr && m_Width > 0 && m_Height > 0)
    {
        const int64_t imageSize = ComputeMipChainSize(m_Width, m_Height, format, m_MipCount);
        const int imageCount = GetDimension() == kTexDimCUBE ? 6 : 1;
        if (imageSize > 0 && imageSize * imageCount <= std::numeric_limits<int32_t>::max())
            m_TexData = new SharedTextureData(BlockLabel(), m_Width, m_Height, format, int(imageSize), imageCount,
                                              m_MipCount, false, true);
    }
    if (m_TexData == nullptr || m_StreamData.size != m_TexData->GetTotalImageBytes())
    {
        ErrorStringWithInstanceID("Texture data size does not match its image size", GetInstanceID());
        DropTextureData();
        return false;
    }
    UnshareTextureData();
    File file;
    if (!file.Open(m_StreamData.path.c_str(), kFileReadMode) ||
        file.ReadAt(m_StreamData.offset, m_TexData->GetData(), m_StreamData.size) != m_StreamData.size)
    {
        ConsolePrintf("async texture load: failed to load %s from %s\n", GetName(), m_StreamData.path.c_str());
        DropTextureData();
        return false;
    }
    return true;
}

template <class TransferFunction> void Texture2D::TransferWrite(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.SetVersion(2);
    int32_t width = 0, height = 0, imageSize = 0, format = 0, imageCount = 0, mipCount = 1;
    if (m_TexData != nullptr)
    {
        width = m_TexData->GetWidth();
        height = m_TexData->GetHeight();
        imageSize = m_TexData->GetImageSize();
        format = m_TexData->GetFormat();
        imageCount = m_TexData->GetImageCount();
        mipCount = m_TexData->GetMipCount();
    }
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(imageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    // Streamed pixels live in the resource file; the stored form keeps only their shape.
    const bool inlineBytes = m_TexData != nullptr && m_TexData->IsAllocated() && m_StreamData.path.empty();
    UInt32 byteCount = inlineBytes ? UInt32(m_TexData->GetTotalImageBytes()) : 0;
    transfer.TransferTypelessData(byteCount, "image data");
    transfer.TransferTypelessDataBytes(byteCount, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

template <class TransferFunction> void Texture2D::TransferRead(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    UnshareTextureData();
    transfer.SetVersion(2);
    int32_t width = 0, height = 0, imageSize = 0, format = 0, imageCount = 0, mipCount = 1;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(imageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    if (transfer.IsStoredVersionAtMost(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? CalculateMipMapCount3D(CalculateGLTextureSize(width, true, format),
                                                   CalculateGLTextureSize(height, true, format), 1)
                          : 1;
    }
    else
    {
        transfer.Transfer(mipCount, "m_MipCount");
    }
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    DropTextureData();
    DeleteDeviceTextures();
    // Damaged shapes leave the texture without pixels instead of sizing a block from them.
    const int64_t expectedBytes = int64_t(std::max(imageSize, 0)) * int64_t(std::max(imageCount, 0));
    bool valid = width >= 0 && height >= 0 && width <= kMaxTextureDimension && height <= kMaxTextureDimension &&
                 imageSize >= 0 && imageCount >= 0 && mipCount >= 1 && mipCount <= 32 &&
                 expectedBytes <= std::numeric_limits<int32_t>::max() && (format == 0 || IsValidTextureFormat(format));
    // Pixel access trusts every image to hold its whole chain.
    valid = valid && (width == 0 || height == 0 || format == 0 ||
                      imageSize >= ComputeMipChainSize(width, height, format,
                                                       std::min(mipCount, CalculateMipMapCount3D(width, height, 1))));
    if (!valid && (width != 0 || height != 0 || format != 0))
        ErrorStringWithInstanceID("Texture has out of range width / height", GetInstanceID());
    if (!valid)
    {
        width = height = imageSize = imageCount = 0;
        mipCount = 1;
    }
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_MipCount = mipCount;
    const bool mipMaps = mipCount > 1;
    m_GLWidth = CalculateGLTextureSize(width, mipMaps, format);
    m_GLHeight = CalculateGLTextureSize(height, mipMaps, format);

    UInt32 byteCount = 0;
    transfer.TransferTypelessData(byteCount, "image data");
    // Stored bytes that are not the images the shape names are refused before a block is sized
    // from the shape: a damaged size would otherwise ask for gigabytes the file never held.
    const bool bytesFit = byteCount == 0 || uint64_t(byteCount) == uint64_t(imageSize) * uint64_t(imageCount);
    if (valid && !bytesFit) ErrorStringWithInstanceID("Texture data size does not match its image size", GetInstanceID());
    const bool allocate =
        valid && bytesFit && (byteCount != 0 || m_IsReadable || (transfer.GetFlags() & 1) != 0);
    if (allocate)
        m_TexData = new SharedTextureData(BlockLabel(), width, height, format, imageSize, imageCount, mipCount, true,
                                          true);
    SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
    UpdatePowerOfTwoAndClamp();

    transfer.TransferTypelessDataBytes(byteCount, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    if (transfer.NeedsByteSwap() && m_TexData != nullptr)
    {
        uint8_t* bytes = m_TexData->GetData();
        const size_t total = m_TexData->GetTotalImageBytes();
        if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
            for (size_t i = 0; i + 1 < total; i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        else if (format == kTexFormatARGBFloat)
            for (size_t i = 0; i + 3 < total; i += 4)
            {
                std::swap(bytes[i], bytes[i + 3]);
                std::swap(bytes[i + 1], bytes[i + 2]);
            }
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Subclasses (cubemaps) transfer the two-dimensional part through these.
template void Texture2D::TransferWrite(BinaryWriteTransfer&);
template void Texture2D::TransferWrite(PPtrRemapTransfer&);
template void Texture2D::TransferWrite(TypeTreeBuildTransfer&);
template void Texture2D::TransferRead(BinaryReadTransfer&);
template void Texture2D::TransferRead(SwappedBinaryReadTransfer&);
template void Texture2D::TransferRead(TypeTreeReadTransfer&);
