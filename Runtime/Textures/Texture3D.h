#pragma once
#include <cstdint>

#include "Runtime/Image/Image.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Textures/Texture.h"

// A volume texture: all levels in one plain buffer, level i holding slices of rows of
// max(width >> i, 1) x max(height >> i, 1) x max(depth >> i, 1) pixels. The buffer stays in memory
// after upload; devices without volume textures never get one.
class Texture3D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture, 117, "Texture3D")

    explicit Texture3D(MemoryLabel label);
    ~Texture3D() override;
    DECLARE_OBJECT_SERIALIZE()

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return int(m_DataSize); }

    int GetDimension() const override { return kTexDim3D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool forceAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, int blitMode, bool chooseLevel,
                      int imageIndex) const override;

    // Power-of-two sides up to 2048, uncompressed formats 1 to 9, under 2 GB in all; the new buffer
    // is filled with 0xCD and nothing is uploaded yet.
    bool InitTexture(int width, int height, int depth, int format, bool mipMaps);
    void Apply(bool updateMipMaps);
    bool UploadTexture(bool full);
    void RebuildMipMap();

    int GetDepth() const { return m_Depth; }
    int GetFormat() const { return m_Format; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void FreeData();
    void DeleteDeviceTexture();
    bool AllocateData(uint32_t dataSize);
    // Bytes the stored sides, format and level count need (0 when they make no volume).
    int64_t RequiredDataSize() const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_Format, "m_Format");
    // Only readers know a stored version; writers always write the current layout.
    bool storedMipFlag = false;
    if constexpr (TransferFunction::IsReading())
        storedMipFlag = transfer.IsStoredVersionAtMost(1);
    if (storedMipFlag)
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
    }
    else
    {
        transfer.Transfer(m_MipCount, "m_MipCount");
    }
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    UInt32 byteCount = m_DataSize;
    transfer.TransferTypelessData(byteCount, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        FreeData();
        DeleteDeviceTexture();
        // The bytes present decide the size: a stored size that disagrees is not trusted.
        m_DataSize = 0;
        if (byteCount != 0 && AllocateData(byteCount)) m_DataSize = byteCount;
        SetTexelSize(1.0f / float(m_Width != 0 ? m_Width : 1), 1.0f / float(m_Height != 0 ? m_Height : 1));
    }
    transfer.TransferTypelessDataBytes(byteCount, m_Data);
}
