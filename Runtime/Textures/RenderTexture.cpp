#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureByTextureID.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Support/RenderTextureFormatSets.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTextureCameraServices.h"
#include "Runtime/Textures/RenderTextureServices.h"

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
const int kBytesPerPixel[kRTFormatCount] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                            16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
const int kDepthBytesPerPixel[kDepthFormatCount] = {0, 2, 4};

int FullMipCount(int width, int height)
{
    int side = std::max(width, height);
    int count = 1;
    while (side > 1)
    {
        side >>= 1;
        ++count;
    }
    return count;
}

GfxDeviceStats* DeviceStats()
{
    return HasGfxDevice() ? &GetGfxDevice().GetFrameStats() : nullptr;
}

struct SurfaceHash
{
    size_t operator()(const RenderSurfaceBase* surface) const
    {
        return uint32_t(reinterpret_cast<uintptr_t>(surface)) * 0x5497FDB5u;
    }
};
typedef google::dense_hash_map<const RenderSurfaceBase*, RenderTexture*, SurfaceHash> RenderSurfaceMap;
RenderSurfaceMap* s_SurfaceMap = nullptr;

const RenderSurfaceBase* SurfaceKey(intptr_t value)
{
    return reinterpret_cast<const RenderSurfaceBase*>(value);
}
} // namespace

// The process-wide list of awoken render textures, newest first.
class RenderTextureList
{
public:
    ~RenderTextureList()
    {
        while (m_Head != nullptr)
            Unlink(*m_Head);
    }
    void PushFront(RenderTexture& texture)
    {
        if (texture.m_InList) Unlink(texture);
        texture.m_ListNext = m_Head;
        if (m_Head != nullptr) m_Head->m_ListPrev = &texture;
        m_Head = &texture;
        texture.m_InList = true;
    }
    void Unlink(RenderTexture& texture)
    {
        if (!texture.m_InList) return;
        if (texture.m_ListPrev != nullptr)
            texture.m_ListPrev->m_ListNext = texture.m_ListNext;
        else
            m_Head = texture.m_ListNext;
        if (texture.m_ListNext != nullptr) texture.m_ListNext->m_ListPrev = texture.m_ListPrev;
        texture.m_ListPrev = texture.m_ListNext = nullptr;
        texture.m_InList = false;
    }
    RenderTexture* Head() const { return m_Head; }
    static RenderTexture* Next(const RenderTexture& texture) { return texture.m_ListNext; }

private:
    RenderTexture* m_Head = nullptr;
};

namespace
{
RenderTextureList s_RenderTextures;
}

int GetRenderTextureFormatBytesPerPixel(int format)
{
    return format >= 0 && format < kRTFormatCount ? kBytesPerPixel[format] : 0;
}

void RenderTexture::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(RenderTexture, Texture, &ProduceHelper<RenderTexture>, false);
}

void RenderTexture::InitializeClass()
{
    InstallRenderTextureServices();
}

void RenderTexture::CleanupClass()
{
    RemoveRenderTextureServices();
}

RenderTexture::RenderTexture(MemoryLabel label) : Texture(label)
{
    if (HasGfxDevice()) m_SecondaryTextureID = GetRealGfxDevice().CreateTextureID();
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    s_RenderTextures.Unlink(*this);
    if (m_SecondaryTextureID != 0 && HasGfxDevice()) GetRealGfxDevice().FreeTextureID(m_SecondaryTextureID);
}

void RenderTexture::CleanupBeforeDestroy()
{
    m_Destroying = true;
    Release();
    // A pooled texture destroyed elsewhere must not stay taken until the pool's clean-up.
    if (RenderBufferManager* pool = GetRenderBufferManager()) pool->ForgetDestroyedTexture(GetInstanceID());
    s_RenderTextures.Unlink(*this);
    if (m_SecondaryTextureID != 0) TextureIDMap::Remove(m_SecondaryTextureID);
    Texture::CleanupBeforeDestroy();
}

void RenderTexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRTFormat(m_ColorFormat)) m_MipMap = false;
    if (m_Dimension == kTexDimCUBE) m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRTFormat(m_ColorFormat)) m_TextureSettings.m_WrapMode = 1;
    s_RenderTextures.PushFront(*this);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

bool RenderTexture::RendersAsDepthTexture() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == kRTFormatDepth && caps.hasDepthRenderTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && caps.hasShadowMapRenderTexture);
}

int RenderTexture::ComputeMemorySize() const
{
    // In double: loaded sizes may be anything until creation checks them.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const double pixels = double(m_Width) * double(m_Height);
    double size = (RendersAsDepthTexture() ? 0 : GetRenderTextureFormatBytesPerPixel(m_ColorFormat)) * pixels;
    if (m_Dimension == kTexDimCUBE)
        size *= 6;
    else if (m_Dimension == kTexDim3D)
        size *= m_VolumeDepth;
    if (m_MipMap && caps.hasMipMappedRenderTexture) size += std::floor(size / 3);
    size += pixels * kDepthBytesPerPixel[std::clamp(m_DepthFormat, 0, kDepthFormatCount - 1)];
    return size >= double(INT32_MAX) ? INT32_MAX : int(size);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    const double size = double(ComputeMemorySize()) * m_AntiAliasing;
    return size >= double(INT32_MAX) ? INT32_MAX : size <= 0 ? 0 : int(size);
}

bool RenderTexture::GetEffectiveMipMap(bool requested) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool mipMap = requested && caps.hasMipMappedRenderTexture;
    if (m_Dimension == kTexDimCUBE)
        mipMap = mipMap && !caps.noMipMappedCubeRenderTexture;
    else if (m_Dimension == kTexDim3D)
        mipMap = mipMap && !caps.noMipMappedVolumeRenderTexture;
    return mipMap;
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mipMap)
{
    m_MipCount = 1;
    if (m_Width != 0 && m_Height != 0)
    {
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
        m_MipCount = mipMap ? FullMipCount(m_Width, m_Height) : 1;
    }
}

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated()) return false;
    ErrorStringWithInstanceID(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!")) return;
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!")) return;
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringWithInstanceID("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format >= kDepthFormatCount)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting depth format of already created render texture is not supported!")) return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (format == kRTFormatDefault && HasGfxDevice()) format = GetGfxDevice().GetDefaultRTFormat();
    if (format < 0 || format >= kRTFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!")) return;
    m_ColorFormat = format;
    if (IsDepthRTFormat(format) || m_NoAnisotropy) m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!")) return;
    m_MipMap = GetEffectiveMipMap(mipMap);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        WarningStringWithInstanceID(
            "Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!")) return;
    const int defaultHDR = HasGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != defaultHDR;
}

void RenderTexture::SetDimension(int dimension)
{
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!")) return;
    m_Dimension = dimension;
}

void RenderTexture::SetDepthCompareMode(int mode)
{
    if (m_ColorFormat != kRTFormatShadowMap || m_DepthCompareMode == mode) return;
    m_DepthCompareMode = mode;
    ApplySettings();
}

void RenderTexture::ApplySettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (HasGfxDevice())
    {
        const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
        const bool gles = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                          renderer == kGfxRendererOpenGLCore;
        if (gles && ((RTFormatNeedsHalfFiltering(m_ColorFormat) && !caps.hasHalfFloatFilter) ||
                     (RTFormatNeedsFloatFiltering(m_ColorFormat) && !caps.hasFloatFilter) ||
                     (m_ColorFormat == kRTFormatDepth && !caps.hasDepthTextureFilter)))
            m_TextureSettings.m_FilterMode = 0;
    }
    if (IsDepthRTFormat(m_ColorFormat) || m_OwnsDepthTexture || m_NoAnisotropy) m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), colorSpace, m_DepthCompareMode);
    if (m_OwnsDepthTexture)
        m_TextureSettings.Apply(m_SecondaryTextureID, GetDimension(), HasMipMap(), colorSpace,
                                m_DepthCompareMode);
}

bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !HasGfxDevice()) return false;
    if (IsCreated()) return true;
    GfxDevice& device = GetGfxDevice();
    const int id = GetInstanceID();

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == kTexDimCUBE &&
        (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringWithInstanceID(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    if (!device.IsRenderTargetSizeValid(m_Width, m_Height))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorStringWithInstanceID("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringWithInstanceID("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        while (!device.IsRenderTargetSizeValid(m_Width, m_Height) && (m_Width > 4 || m_Height > 4))
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    if (m_ColorFormat == kRTFormatDefault)
        m_ColorFormat = device.GetDefaultRTFormat();
    else if (m_ColorFormat == kRTFormatDefaultHDR)
        m_ColorFormat = device.GetDefaultHDRRTFormat();
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRenderTextureSupport <= 0)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.has3DTexture || !caps.hasRenderTo3D))
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    const bool depthTexture = RendersAsDepthTexture();
    if (depthTexture && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringWithInstanceID(
            "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
            "buffer. Changing to a 16 bit depth buffer.",
            id);
        m_DepthFormat = kDepthFormat16;
    }
    const int depthFormat = std::clamp(m_DepthFormat, 0, kDepthFormatCount - 1);
    const bool mipMap = GetEffectiveMipMap(m_MipMap);

    int samples = 1;
    if (caps.hasMultiSample)
    {
        samples = std::clamp(m_AntiAliasing, 1, 8);
        const uint32_t colorMask =
            m_SRGB ? caps.msaaColorSamplesSRGB[m_ColorFormat] : caps.msaaColorSamplesLinear[m_ColorFormat];
        const uint32_t depthMask = caps.msaaDepthSamples[depthFormat];
        while (samples > 1 && ((colorMask & (1u << samples)) == 0 || (depthMask & (1u << samples)) == 0))
            samples = samples == 2 ? 1 : samples / 2;
    }
    if (m_Dimension != kTexDim2D) samples = 1;
    const bool surfaceMipMap = mipMap && powerOfTwo && samples == 1;

    int32_t colorTextureID = 0, resolvedTextureID = 0, depthTextureID = 0;
    if (depthTexture)
        depthTextureID = samples == 1 ? m_TextureID : 0;
    else if (samples == 1 || caps.hasMultiSampleAutoResolve)
        colorTextureID = m_TextureID;
    else
        resolvedTextureID = m_TextureID;
    m_OwnsDepthTexture = false;
    if (!depthTexture && m_Dimension == kTexDim2D && samples == 1 && depthFormat != kDepthFormatNone &&
        caps.hasSampleableDepthSurface && !caps.lacksSampleableDepthSurface)
    {
        depthTextureID = m_SecondaryTextureID;
        m_OwnsDepthTexture = true;
    }

    uint32_t colorFlags = 0;
    if (surfaceMipMap) colorFlags |= kSurfaceMipMaps;
    if (m_GenerateMips) colorFlags |= kSurfaceAutoGenerateMips;
    if (m_SRGB) colorFlags |= kSurfaceSRGB;
    if (m_ColorSurfaceHint) colorFlags |= kSurfaceColorHint;
    if (depthTexture || (samples == 1 && colorTextureID == 0)) colorFlags |= kSurfaceNoStorage;
    if (m_NoAnisotropy) colorFlags |= kSurfaceNoAnisotropy;
    m_ColorSurface = device.CreateRenderColorSurface(colorTextureID, m_Width, m_Height, m_Dimension, samples,
                                                     m_ColorFormat, uint32_t(m_ColorFormat), colorFlags);
    bool failed = m_ColorSurface == nullptr || ((m_ColorSurface->flags & kSurfaceCreateFailed) != 0 &&
                                                (colorFlags & kSurfaceNoStorage) == 0);
    if (!failed && samples >= 2 && !caps.hasMultiSampleAutoResolve)
        m_ResolvedColorSurface = device.CreateRenderColorSurface(
            resolvedTextureID, m_Width, m_Height, m_Dimension, 1, m_ColorFormat, uint32_t(m_ColorFormat),
            colorFlags | kSurfaceResolved);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        m_DepthCompareMode = 0;
        depthFlags |= kSurfaceShadowMap;
    }
    if (m_DepthSurfaceHint) depthFlags |= kSurfaceDepthHint;
    if (depthTextureID == 0 && depthFormat == kDepthFormatNone) depthFlags |= kSurfaceNoStorage;
    if (!failed)
    {
        m_DepthSurface = device.CreateRenderDepthSurface(depthTextureID, m_Width, m_Height, m_Dimension,
                                                         depthFormat, uint32_t(depthFormat), depthFlags);
        failed = m_DepthSurface == nullptr || ((m_DepthSurface->flags & kSurfaceCreateFailed) != 0 &&
                                               (depthFlags & kSurfaceNoStorage) == 0);
    }
    if (failed)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed", id);
        DestroySurfaces();
        m_OwnsDepthTexture = false;
        return false;
    }

    m_RegisteredMemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().ChangeRenderTextureBytes(m_RegisteredMemorySize);
    if (m_TextureID != 0) TextureIDMap::Add(m_TextureID, this);
    if (m_OwnsDepthTexture && m_SecondaryTextureID != 0) TextureIDMap::Add(m_SecondaryTextureID, this);
    device.SetRenderSurfaceName(m_ColorSurface, GetName());
    device.SetRenderSurfaceName(m_DepthSurface, GetName());
    RegisterRenderSurface(m_ColorSurface, this);
    RegisterRenderSurface(m_DepthSurface, this);
    m_ColorSpace = m_SRGB ? 1 : 0;
    UpdateTexelSizeAndMipCount(surfaceMipMap);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr) return;
    const RenderTextureCameraServices& cameras = GetRenderTextureCameraServices();
    if (cameras.renderTextureSurfaceReleased != nullptr)
        cameras.renderTextureSurfaceReleased(surface, GetInstanceID(), m_Destroying);
    if (HasGfxDevice()) GetGfxDevice().DestroyRenderSurface(surface);
    surface = nullptr;
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated()) return;
    UnregisterRenderSurface(m_ColorSurface);
    UnregisterRenderSurface(m_DepthSurface);
    if (GfxDeviceStats* stats = DeviceStats())
        stats->ChangeRenderTextureBytes(-int64_t(m_RegisteredMemorySize));
    m_RegisteredMemorySize = 0;
    DestroySurface(m_ColorSurface);
    DestroySurface(m_ResolvedColorSurface);
    DestroySurface(m_DepthSurface);
}

void RenderTexture::Release()
{
    if (IsCreated() && GetActive(0) == this)
    {
        ErrorStringWithInstanceID("Releasing render texture that is set to be RenderTexture.active!",
                                  GetInstanceID());
        SetActive(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::DiscardContents()
{
    DiscardContents(true, true);
}

void RenderTexture::DiscardContents(bool colorSurfaces, bool depthSurface)
{
    if (!IsCreated() || !HasGfxDevice()) return;
    GfxDevice& device = GetGfxDevice();
    if (colorSurfaces && m_ColorSurface != nullptr) device.DiscardContents(m_ColorSurface);
    if (colorSurfaces && m_ResolvedColorSurface != nullptr) device.DiscardContents(m_ResolvedColorSurface);
    if (depthSurface && m_DepthSurface != nullptr) device.DiscardContents(m_DepthSurface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create()) return;
    RenderSurfaceBase* target = m_AntiAliasing > 1 ? m_ResolvedColorSurface : m_ColorSurface;
    if (target == nullptr) return;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthSurface, x, y, width, height);
    device.GetFrameStats().AddGrab();
}

bool RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (GetGraphicsCaps().projectionNeverInverted) return true;
    if (positive)
    {
        if (m_TexelSizeY < 0.0f) m_TexelSizeY = -m_TexelSizeY;
        return false;
    }
    const bool wasNegative = m_TexelSizeY < 0.0f;
    if (m_TexelSizeY > 0.0f) m_TexelSizeY = -m_TexelSizeY;
    return wasNegative;
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr);
    for (RenderTexture* texture = s_RenderTextures.Head(); texture != nullptr;)
    {
        RenderTexture* next = RenderTextureList::Next(*texture);
        texture->Release();
        texture = next;
    }
}

void InitRenderSurfaceMap()
{
    if (s_SurfaceMap != nullptr) return;
    void* memory = TOVRA_MALLOC(kMemRenderer, sizeof(RenderSurfaceMap));
    s_SurfaceMap = new (memory) RenderSurfaceMap();
    s_SurfaceMap->set_empty_key(SurfaceKey(-1));
    s_SurfaceMap->set_deleted_key(SurfaceKey(-2));
}

void DestroyRenderSurfaceMap()
{
    if (s_SurfaceMap == nullptr) return;
    s_SurfaceMap->~RenderSurfaceMap();
    TOVRA_FREE(kMemRenderer, s_SurfaceMap);
    s_SurfaceMap = nullptr;
}

void RegisterRenderSurface(RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface == nullptr) return;
    InitRenderSurfaceMap();
    (*s_SurfaceMap)[surface] = texture;
}

void UnregisterRenderSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr && s_SurfaceMap != nullptr) s_SurfaceMap->erase(surface);
}

RenderTexture* FindRenderTextureByTextureID(int32_t textureID)
{
    if (textureID == 0 || s_SurfaceMap == nullptr) return nullptr;
    for (const auto& entry : *s_SurfaceMap)
        if (entry.second != nullptr && entry.second->GetTextureID() == textureID) return entry.second;
    return nullptr;
}

RenderTexture* FindRenderTextureForSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || s_SurfaceMap == nullptr) return nullptr;
    RenderSurfaceMap::const_iterator it = s_SurfaceMap->find(surface);
    return it != s_SurfaceMap->end() ? it->second : nullptr;
}
