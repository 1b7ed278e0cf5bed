#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Operations whose commands the worker does not read yet. They reach the real device only on the
// calling thread while it may call it (the client is not threaded, or the main thread holds the
// thread context); recorded, the worker would stop at the first one.
bool GfxDeviceClient::CanForwardUntracked(const char* operation) const
{
    if (m_Serialize)
    {
        ErrorString(FormatString("GfxDevice: %s does not run on the render worker; the call has no effect",
                                 operation));
        return false;
    }
    return m_RealDevice != nullptr;
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (CanForwardUntracked("Clear")) m_RealDevice->Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceClient::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    if (CanForwardUntracked("SetTextures")) m_RealDevice->SetTextures(stage, count, textures);
}

void GfxDeviceClient::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode,
                                       int32_t wrapMode, int32_t anisoLevel, float mipBias, bool hasMipMap,
                                       int32_t colorSpace, int32_t compareMode)
{
    if (CanForwardUntracked("SetTextureParams"))
        m_RealDevice->SetTextureParams(textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias,
                                       hasMipMap, colorSpace, compareMode);
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (CanForwardUntracked("SetShaderPropertiesCopied")) m_RealDevice->SetShaderPropertiesCopied(properties);
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const* programs,
                                           const GpuProgramParameters* const* parameters)
{
    if (CanForwardUntracked("SetShadersMainThread")) m_RealDevice->SetShadersMainThread(programs, parameters);
}

bool GfxDeviceClient::IsShaderActive(ShaderStage stage) const
{
    return CanForwardUntracked("IsShaderActive") && m_RealDevice->IsShaderActive(stage);
}

void GfxDeviceClient::DestroySubProgram(SubProgram* subProgram)
{
    if (CanForwardUntracked("DestroySubProgram")) m_RealDevice->DestroySubProgram(subProgram);
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (CanForwardUntracked("SetRenderTargets")) m_RealDevice->SetRenderTargets(setup);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (CanForwardUntracked("ResolveColorSurface")) m_RealDevice->ResolveColorSurface(source, destination);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase* surface)
{
    if (CanForwardUntracked("DiscardContents")) m_RealDevice->DiscardContents(surface);
}

bool GfxDeviceClient::CreateRenderColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags)
{
    return CanForwardUntracked("CreateRenderColorSurfacePlatform") &&
           m_RealDevice->CreateRenderColorSurfacePlatform(surface, createFlags);
}

bool GfxDeviceClient::CreateRenderDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t createFlags)
{
    return CanForwardUntracked("CreateRenderDepthSurfacePlatform") &&
           m_RealDevice->CreateRenderDepthSurfacePlatform(surface, createFlags);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (CanForwardUntracked("DestroyRenderSurfacePlatform"))
        m_RealDevice->DestroyRenderSurfacePlatform(surface);
}

void GfxDeviceClient::SetRenderSurfaceHint(RenderSurfaceBase* surface, int32_t hintA, int32_t hintB)
{
    if (CanForwardUntracked("SetSurfaceParams")) m_RealDevice->SetRenderSurfaceHint(surface, hintA, hintB);
}

void GfxDeviceClient::UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize,
                                      int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                      int usageMode, int colorSpace)
{
    if (CanForwardUntracked("UploadTexture2D"))
        m_RealDevice->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                      uploadFlags, usageMode, colorSpace);
}

void GfxDeviceClient::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int colorSpace)
{
    if (CanForwardUntracked("UploadTextureSubData2D"))
        m_RealDevice->UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format,
                                             colorSpace);
}

void GfxDeviceClient::UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize,
                                        int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (CanForwardUntracked("UploadTextureCube"))
        m_RealDevice->UploadTextureCube(textureID, data, dataSize, faceSize, format, mipCount, uploadFlags,
                                        colorSpace);
}

void GfxDeviceClient::UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width,
                                      int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    if (CanForwardUntracked("UploadTexture3D"))
        m_RealDevice->UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                      uploadFlags);
}

void GfxDeviceClient::DeleteTexture(int32_t textureID)
{
    if (CanForwardUntracked("DeleteTexture")) m_RealDevice->DeleteTexture(textureID);
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgbaDestination)
{
    return CanForwardUntracked("CaptureScreenshot") &&
           m_RealDevice->CaptureScreenshot(x, y, width, height, rgbaDestination);
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                                    int destY)
{
    return CanForwardUntracked("ReadbackImage") &&
           m_RealDevice->ReadbackImage(image, x, y, width, height, destX, destY);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                            int width, int height)
{
    if (CanForwardUntracked("GrabIntoRenderTexture"))
        m_RealDevice->GrabIntoRenderTexture(color, depth, x, y, width, height);
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (CanForwardUntracked("BeforeDrawCall")) m_RealDevice->BeforeDrawCall();
}

void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (CanForwardUntracked("AsyncResourceUpload"))
        m_RealDevice->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

bool GfxDeviceClient::SyncAsyncResourceUpload(int unused, void* command, uint32_t fence,
                                              int stagingBufferSizeMB)
{
    return CanForwardUntracked("SyncAsyncResourceUpload") &&
           m_RealDevice->SyncAsyncResourceUpload(unused, command, fence, stagingBufferSizeMB);
}
