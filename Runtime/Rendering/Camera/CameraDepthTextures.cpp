// The depth and depth-normals textures a camera renders before its scene, published as global
// shader textures.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
enum
{
    kDepthTextureBit = 1,
    kDepthNormalsTextureBit = 2,
};

void GiveBack(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
    texture = nullptr;
}

// A temporary of the camera's pixel size, point-filtered, cleared and current.
RenderTexture* TakeDepthTarget(int depthBits, int colorFormat, const char* name, const ColorRGBAf& clearColor)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* texture = pool != nullptr
                                 ? pool->GetTempBuffer(-1, -1, depthBits, colorFormat, 0, kTempBufferReadWriteLinear, 1)
                                 : nullptr;
    if (texture == nullptr)
        return nullptr;
    // The pool hands out a texture whose creation failed; drawing on would clear and overwrite
    // whatever target is current instead.
    if (!texture->IsCreated())
    {
        pool->ReleaseTempBuffer(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture);
    GetGfxDevice().Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return texture;
}

void Publish(PassRenderContext& context, RenderTexture& texture, const char* name, const char* lastName)
{
    texture.SetTextureProperty(context.properties, ShaderPropertyID::GetID(name));
    texture.SetTextureProperty(context.properties, ShaderPropertyID::GetID(lastName));
}
} // namespace

Shader* FindDepthNormalsShader()
{
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

void Camera::UpdateDepthTextures(CullResults& results)
{
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr)
        return;
    const int softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    context->keywords.Disable(softParticles);
    const QualitySettings* quality = GetQualitySettings();
    const bool softOff = m_Orthographic || quality == nullptr || quality->GetLevels().empty() ||
                         !quality->GetCurrent().softParticles;
    uint32_t mode = m_DepthTextureMode;
    const int path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    const bool deviceMakesDeferredDepth = GetGraphicsCaps().hasDeferredDepth;
    if (deferred && !softOff)
        context->keywords.Enable(softParticles);
    if (deferred && !deviceMakesDeferredDepth)
        mode |= kDepthTextureBit;
    // Screen-space shadows are collected from the camera's depth. A replacement shader draws
    // something other than the scene's receivers, so it never asks for the depth on their behalf.
    if (!deferred && UseScreenSpaceShadows() && results.activeLights.hasDirectionalShadows != 0 &&
        UsesScreenSpaceShadows() && results.replacementShader == nullptr)
        mode |= kDepthTextureBit;
    if (deferred && deviceMakesDeferredDepth)
        mode &= ~uint32_t(kDepthTextureBit);
    if (deferred)
        mode &= ~uint32_t(kDepthNormalsTextureBit);

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (mode == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender() ||
        !caps.hasRenderToTexture)
        return;
    if ((mode & kDepthTextureBit) != 0 && !softOff)
        context->keywords.Enable(softParticles);
    bool rendered = false;
    if ((mode & kDepthTextureBit) != 0)
    {
        RenderDepthTexture(results, *context);
        rendered = true;
    }
    if ((mode & kDepthNormalsTextureBit) != 0)
    {
        RenderDepthNormalsTexture(results, *context);
        rendered = true;
    }

    GfxDevice& device = GetGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (rendered && (renderer == 8 || renderer == 11 || renderer == 17))
    {
        if (m_CurrentTargetTexture != nullptr)
            RenderTexture::SetActive(m_CurrentTargetTexture);
        else
        {
            RenderSurfaceBase* color = device.GetBackBufferColorSurface();
            RenderTexture* owner = nullptr;
            RenderTexture::SetRenderTargets(1, &color, device.GetBackBufferDepthSurface(), &owner, 0, -1, 0);
        }
    }
}

void Camera::RenderDepthTexture(CullResults& results, PassRenderContext& context)
{
    GiveBack(m_DepthTexture);
    m_DepthTexture = TakeDepthTarget(kDepthFormat24, kRTFormatDepth, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
    if (m_DepthTexture == nullptr)
        return;
    SetupRender(context, GetRenderingParams(), 0);
    FireCameraEvent(*this, kCameraEventBeforeDepthTexture);
    RenderDepthPass(results.visibleNodes.data(), results.visibleNodes.size(), results.replacementShader,
                    results.replacementTag, false, context);
    GetGfxDevice().SetTransformFlipsWinding(false);
    Publish(context, *m_DepthTexture, "_CameraDepthTexture", "_LastCameraDepthTexture");
    FireCameraEvent(*this, kCameraEventAfterDepthTexture);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, PassRenderContext& context)
{
    Shader* shader = FindDepthNormalsShader();
    if (shader == nullptr)
        return;
    GiveBack(m_DepthNormalsTexture);
    m_DepthNormalsTexture = TakeDepthTarget(kDepthFormat16, kRTFormatARGB32, "Camera DepthNormalsTexture",
                                            ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f));
    if (m_DepthNormalsTexture == nullptr)
        return;
    SetupRender(context, GetRenderingParams(), 0);
    FireCameraEvent(*this, kCameraEventBeforeDepthNormalsTexture);
    RenderReplacementPass(results.visibleNodes.data(), results.visibleNodes.size(), shader, "RenderType", context);
    GetGfxDevice().SetTransformFlipsWinding(false);
    Publish(context, *m_DepthNormalsTexture, "_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture");
    FireCameraEvent(*this, kCameraEventAfterDepthNormalsTexture);
}

void Camera::ReleaseDepthTextures()
{
    GiveBack(m_DepthTexture);
    GiveBack(m_DepthNormalsTexture);
}
