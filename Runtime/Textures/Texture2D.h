#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture.h"

class GfxDevice;
class ImageDecoder;
struct AsyncUploadRequest;

enum Texture2DCreationFlags
{
    kTextureCreateMipChain = 0x1,
    kTextureCreateDeviceFlag = 0x8,
    kTextureCreateNoZeroFill = 0x10,
    kTextureCreateKeepDeviceTextures = 0x20,
    kTextureCreateNative = 0x40,
};

enum
{
    kMaxTextureDimension = 16384,
};

// A texture with CPU-side pixels: one image (six for cubemaps) with its mip chain, loaded inline
// or streamed from a resource file, uploaded with the master limit applied and, where the device
// cannot take its size, through scaled and padded copies.
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, "Texture2D")

    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;
    DECLARE_OBJECT_SERIALIZE()

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;

    int GetDimension() const override { return m_TextureDimension; }
    int32_t GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool SupportsNonPowerOfTwoSize() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, int blitMode, bool chooseLevel, int imageIndex) const override;

    virtual void UploadTexture(bool full);
    // Fills a streamed upload; false when the data needs converting first, which the main thread
    // then does itself after a plain read.
    virtual bool FillAsyncUploadCommand(AsyncUploadRequest& command);
    virtual uint64_t GetAsyncUploadFence() const { return m_AsyncUploadFence; }
    TextureUploadRequest GetUploadRequest() const override { return {m_AsyncUpload, GetAsyncUploadFence()}; }
    virtual int GetStoredTextureFormat() const { return m_TextureFormat; }
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount,
                             void* nativeTexture);
    virtual void ApplyAndRebuildMipMaps();
    virtual void ApplyKeepMipMaps();
    virtual void RebuildMipMap();

    void Apply(bool updateMipMaps, bool makeNoLongerReadable);
    // Decodes PNG or JPEG bytes into this texture and uploads it; with compression asked for on a
    // device that samples DXT, as DXT5 of the decoded size. Undecodable data loads the 8x8 question
    // mark and answers false, as does a texture that cannot be re-initialised.
    bool LoadImage(const uint8_t* data, size_t length, int compress, bool makeNonReadable);

    // Script pixel access. Each logs why it refuses; reads then answer white or false.
    bool CheckPixelAccess() const;
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex) const;
    bool GetPixels32(int mipLevel, ColorRGBA32* colors, int capacity) const;
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                   int imageIndex);
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    // Copies a rectangle of the current render target into level 0 of an image at (destX, destY);
    // nothing is uploaded until Apply.
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);
    bool EncodeToPNG(std::vector<uint8_t>& output);
    void UnshareTextureData();
    // Fails without a block, for compressed data and outside the stored images and levels.
    bool GetWriteImageReference(int imageIndex, int mipLevel, ImageReference& out);
    // Level 0 of an image of a private block, whatever the format; null without a block or image.
    uint8_t* GetWriteImageData(int imageIndex);

    // The block's format, else the stored one, ARGB32 when neither is set.
    int GetTextureFormat() const;
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    bool IsReloadProhibited() const { return m_ReloadProhibited; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetCreationFlags() const { return m_CreationFlags; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // The queued streamed upload (null when none) for the loading fences.
    AsyncUploadRequest* GetAsyncUploadRequest() const { return m_AsyncUpload; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    MemoryLabel BlockLabel() const;
    void DropTextureData();
    void DeleteDeviceTextures();
    void UpdatePowerOfTwoAndClamp();
    template <class TransferFunction> void TransferRead(TransferFunction& transfer);
    template <class TransferFunction> void TransferWrite(TransferFunction& transfer);
    bool IsDirectUpload() const;
    bool LoadStreamedDataNow();
    // The two ways LoadImage fills the texture it re-initialised for the decoder's image.
    bool DecodeIntoLevel0(ImageDecoder& decoder, int format);
    bool DecodeCompressed(ImageDecoder& decoder);
    SharedTextureData* MakeConvertedBlock(bool padded) const;
    // The packed format word of a streamed upload (mip count, sampler state, dimension, usage).
    uint32_t AsyncUploadFormatWord() const;

    int32_t m_TextureDimension = kTexDimNone;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = -1;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_ReloadProhibited = false;
    int32_t m_UnscaledTextureID = 0;
    StreamingInfo m_StreamData;
    uint64_t m_AsyncUploadFence = 0;
    AsyncUploadRequest* m_AsyncUpload = nullptr;
};

// The screen may be read back unless a texture downloaded without read permission withdrew it.
bool IsScreenReadAllowed();
void SetScreenReadAllowed(bool allowed);
// Why a script may not read pixels back into the texture (null when it may): a texture that is not
// readable, or a screen read that was withdrawn. The script call raises the text as its exception.
const char* GetScriptReadPixelsRefusal(const Texture2D& texture, std::string& storage);

// The device size of one side: rounded to the format's block multiple, then to a power of two
// where the device's non-power-of-two support (or its rule for compressed data) asks for it.
int CalculateGLTextureSize(int size, bool hasMipMaps, int format);

// Uploads a mip chain, leaving out up to the master limit of top levels (never below 8 pixels) and
// the levels larger than the device takes; a chain too large at every level shows as one pixel.
bool UploadTexture2DData(int32_t textureID, const uint8_t* data, size_t dataSize, int width, int height,
                         int mipCount, int format, uint32_t uploadFlags, int usageMode, int colorSpace,
                         int masterTextureLimit, GfxDevice& device);

// Stored-form reading of Texture2D, shared by the three reading kinds.
template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        TransferRead(transfer);
    else
        TransferWrite(transfer);
}
