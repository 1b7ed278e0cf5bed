#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

// A texture of six square faces, one image of the pixel block each, in the device's face order.
// Loading, pixel access and the stored form are the two-dimensional texture's; initialisation,
// upload and mip rebuilding work on all six faces. Sampled with clamp whatever was stored.
class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89, "Cubemap")

    explicit Cubemap(MemoryLabel label);
    ~Cubemap() override;
    DECLARE_OBJECT_SERIALIZE()

    int GetDimension() const override { return kTexDimCUBE; }
    void UploadTexture(bool full) override;
    bool FillAsyncUploadCommand(AsyncUploadRequest& command) override;
    // Square power-of-two faces only; the image count is always 6.
    bool InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount,
                     void* nativeTexture) override;
    void RebuildMipMap() override;

    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SourceTextures, "m_SourceTextures");
        transfer.Align();
        if constexpr (TransferFunction::IsReading()) m_TextureDimension = kTexDimCUBE;
    }

private:
    // The faces were made from these; kept for the stored form only.
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// The cube upload of a streamed request: the device takes all six faces at once.
bool UploadTextureCubeData(int32_t textureID, const uint8_t* data, size_t totalSize, int faceBytes, int size,
                           int unused, int mipCount, int format, uint32_t uploadFlags, int colorSpace,
                           GfxDevice& device);
