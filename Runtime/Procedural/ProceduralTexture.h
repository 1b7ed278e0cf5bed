#pragma once
// A two-dimensional texture showing one output of a procedural material: generated pixels arrive
// from the prockit system; baked pixels in the stored data show without generation; pixel reads
// come only from the CPU copy.
#include <cstdint>
#include <vector>

#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Procedural/ProceduralTypes.h"
#include "Runtime/Textures/Texture.h"

class ProceduralMaterial;

struct TextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 62;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
    static const char* GetTypeString() { return "TextureParameters"; }
};

// Format class -> the texture format generated for it.
int ProcKitFormatToTextureFormat(int formatClass);
// Kit pixel format -> texture format; -1 for a format the kit does not produce.
int TextureFormatForKitFormat(int kitFormat);

class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186, "ProceduralTexture")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kFormatNone = 62
    };

    explicit ProceduralTexture(MemoryLabel label);
    ~ProceduralTexture() override;

    static ProceduralTexture* Produce(int awakeMode, MemoryLabel label);
    static ProceduralTexture* CloneForMaterial(const ProceduralTexture& source, ProceduralMaterial* material);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override { UpdateOutputFormat(); }
    bool BooleanClassQuery() const override { return false; }

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_DeviceWidth; }
    int GetDataHeight() const override { return m_DeviceHeight; }
    bool HasMipMap() const override { return m_DeviceMipCount != 1; }
    int CountMipmaps() const override { return m_DeviceMipCount; }
    void UnloadFromGfxDevice(bool) override { DeleteDeviceTexture(); }
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, int blitMode, bool chooseLevel, int imageIndex) const override;

    void UploadProcKitOutput(ProcKitOutputResult& result);
    void UploadBakedData();
    void UploadPlaceholder();
    void DeleteDeviceTexture();
    void ResetCurrentParameters();
    void UpdateOutputFormat();
    void SetOutputInfo(const ProcKitOutputInfo& info);
    void BindToMaterial();
    bool ReadBakedPixels(uint8_t* destination) const;

    const ProcKitOutputInfo& GetOutput() const { return m_Output; }
    ProcKitOutputInfo& GetOutput() { return m_Output; }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner);
    PPtr<ProceduralMaterial> GetMaterialPPtr() const { return m_ProcKitMaterial; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    void SetBakedParameters(const TextureParameters& parameters) { m_BakedParameters = parameters; }
    int GetDeviceFormat() const { return m_DeviceFormat; }
    int32_t GetReplacedTextureID() const { return m_ReplacedTextureID; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Uploads a whole chain as a new device texture or into the one that holds this shape.
    void UploadChain(const uint8_t* data, size_t size, int width, int height, int mipCount, int format,
                     int colorSpace);
    void ApplySamplerSettings(bool mipMaps);

    PPtr<ProceduralMaterial> m_ProcKitMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    int m_DeviceWidth = 0;
    int m_DeviceHeight = 0;
    int m_DeviceMipCount = 0;
    int m_DeviceFormat = kFormatNone;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    int32_t m_ReplacedTextureID = 0;
    ProcKitOutputInfo m_Output;
};

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ProcKitMaterial, "m_ProcKitMaterial");
    uint64_t uid = uint64_t(m_Output.uid) | (uint64_t(m_Output.storedUID) << 32);
    transfer.Transfer(uid, "m_ProcKitTextureUID");
    transfer.Transfer(m_Output.type, "Type");
    transfer.Transfer(m_Output.alphaSource, "AlphaSource");
    uint64_t alphaUID = uint64_t(m_Output.alphaSourceUID) | (uint64_t(m_Output.storedAlphaSourceUID) << 32);
    transfer.Transfer(alphaUID, "m_AlphaSourceUID");
    bool grayscale = m_Output.alphaSourceIsGrayscale != 0;
    bool inverted = m_Output.alphaSourceIsInverted != 0;
    transfer.Transfer(grayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(inverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Output.format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::IsReading())
    {
        m_Output.uid = uint32_t(uid);
        m_Output.storedUID = uint32_t(uid >> 32);
        m_Output.alphaSourceUID = uint32_t(alphaUID);
        m_Output.storedAlphaSourceUID = uint32_t(alphaUID >> 32);
        m_Output.alphaSourceIsGrayscale = grayscale ? 1 : 0;
        m_Output.alphaSourceIsInverted = inverted ? 1 : 0;
    }
    // Only four format classes exist; anything else stored reads as the first.
    if constexpr (!TransferFunction::IsWriting())
        if (m_Output.format > 3) m_Output.format = 0;
}
