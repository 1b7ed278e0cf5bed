#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Support/RenderTextureFormatSets.h"
#include "Runtime/Textures/Texture.h"

// Render-texture colour formats (0 to 21) and depth-buffer formats (0 to 2).
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatCount = 22,
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
    kDepthFormatCount = 3,
};

// SetActive and SetRenderTargets flags.
enum RenderTextureActiveFlags
{
    kRTKeepViewport = 1,
    kRTPassOnFlag2 = 2,
    kRTDontLoadColor = 4,
    kRTDontLoadDepth = 8,
    kRTPassOnFlag16 = 16,
};

// Surface flags a render texture hands to the device.
enum RenderSurfaceCreateFlags : uint32_t
{
    kSurfaceMipMaps = 0x02,
    kSurfaceSRGB = 0x04,
    kSurfaceShadowMap = 0x08,
    kSurfaceColorHint = 0x10,
    kSurfaceDepthHint = 0x20,
    kSurfaceNoStorage = 0x40,
    kSurfaceAutoGenerateMips = 0x80,
    kSurfaceResolved = 0x200,
    kSurfaceNoAnisotropy = 0x400,
    kSurfaceBackBufferInvertsProjection = 0x800,
};

int GetRenderTextureFormatBytesPerPixel(int format);

// A texture the GPU draws into: colour, optional resolved colour and depth surfaces made by the
// device on Create, refused property changes once they exist, and the notion of the active render
// target. Every render texture that has awoken is in one process-wide list; the surfaces lead back
// to their texture through the surface map.
class ShaderPropertySheet;

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84, "RenderTexture")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit RenderTexture(MemoryLabel label);
    ~RenderTexture() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    int GetRuntimeMemorySize() const override;

    int GetDimension() const override { return m_Dimension; }
    int GetDepthCompareMode() const override { return m_DepthCompareMode; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool Create();
    void Release();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    void DiscardContents();
    void DiscardContents(bool colorSurfaces, bool depthSurface);
    void GrabPixels(int x, int y, int width, int height);
    bool CorrectVerticalTexelSize(bool positive);
    // Puts this texture into a sheet's texture property with scale (1, 1) and offset (0, 0).
    void SetTextureProperty(ShaderPropertySheet& sheet, ShaderPropertyID name) const;

    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    void SetDimension(int dimension);
    void SetDepthCompareMode(int mode);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    void SetDepthSurfaceHint(bool hint) { m_DepthSurfaceHint = hint; }
    void SetColorSurfaceHint(bool hint) { m_ColorSurfaceHint = hint; }
    void SetNoAnisotropy(bool noAniso) { m_NoAnisotropy = noAniso; }
    void SetFlipProjection(bool flip) { m_FlipProjection = flip; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetDepthSurfaceHint() const { return m_DepthSurfaceHint; }
    bool GetOwnsDepthTexture() const { return m_OwnsDepthTexture; }
    int32_t GetSecondaryTextureID() const { return m_SecondaryTextureID; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolvedColorSurface() const { return m_ResolvedColorSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }
    int GetRegisteredMemorySize() const { return m_RegisteredMemorySize; }

    // Binds the texture (or the back buffer for none or a texture that cannot be created).
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    static bool SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces,
                                 RenderSurfaceBase* depthSurface, RenderTexture** textures, int mipLevel,
                                 int face, uint32_t flags);
    // The texture that owns the device's colour surface of that index (else its depth surface).
    static RenderTexture* GetActive(int index = 0);
    // The cube face of the last SetRenderTargets (-1 for none).
    static int GetActiveCubeFace();
    // The back buffer becomes active, then every render texture lets go of its surfaces.
    static void ReleaseAll();

    // Created when the device can render to textures; whether the texture has surfaces now.
    bool EnsureCreated();

private:
    bool GetEffectiveMipMap(bool requested) const;
    void UpdateTexelSizeAndMipCount(bool mipMap);
    bool RendersAsDepthTexture() const;
    int ComputeMemorySize() const;
    void DestroySurface(RenderSurfaceBase*& surface);
    // Logs the refusal with this texture as context; true when the texture is created.
    bool RefuseWhenCreated(const char* message) const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = kTexDim2D;
    int32_t m_DepthCompareMode = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_NoAnisotropy = false;
    bool m_ColorSurfaceHint = false;
    bool m_CreatedFromScript = false;
    bool m_DepthSurfaceHint = false;
    bool m_FlipProjection = true;
    int32_t m_SecondaryTextureID = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolvedColorSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    int32_t m_RegisteredMemorySize = 0;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_InList = false;
    bool m_OwnsDepthTexture = false;
    // Set while the object is being destroyed: cameras forget the surfaces without complaint.
    bool m_Destroying = false;

    friend class RenderTextureList;
};

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// Device render surface -> the render texture that owns it (sparsehash dense map, created when
// the graphics device is).
void InitRenderSurfaceMap();
void DestroyRenderSurfaceMap();
void RegisterRenderSurface(RenderSurfaceBase* surface, RenderTexture* texture);
void UnregisterRenderSurface(RenderSurfaceBase* surface);
RenderTexture* FindRenderTextureForSurface(RenderSurfaceBase* surface);
