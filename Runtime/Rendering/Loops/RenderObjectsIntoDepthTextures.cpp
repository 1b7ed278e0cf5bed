// The late step of a render after a deferred path: records the deferred loop could not draw, and
// the transparent ones, reach the depth textures it handed back.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
enum
{
    kLateDepthTextureBit = 1,
    kLateDepthNormalsTextureBit = 2,
};

// The texture's colour surface over the depth of the camera's current target.
void TargetColorWithCameraDepth(Camera& camera, RenderTexture& texture)
{
    RenderTexture* current = camera.GetCurrentTargetTexture();
    RenderSurfaceBase* color = texture.GetColorSurface();
    RenderSurfaceBase* depth =
        current != nullptr ? current->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
    RenderTexture* owner = &texture;
    RenderTexture::SetRenderTargets(1, &color, depth, &owner, 0, -1, 0);
}

void RenderObjectsIntoDepthTextures(RenderLoop& loop, const RenderLoopDepthTextures& textures,
                                    RenderObjectDataContainer& objects, bool skipDepth, bool afterDeferred)
{
    PassRenderContext* context = GetPassRenderContext();
    if (textures.depthTexture == nullptr || objects.empty() || loop.camera == nullptr || context == nullptr)
        return;
    Camera& camera = *loop.camera;
    const CullResults* results = loop.cullResults;
    // After a deferred path the camera's target stays as it was; otherwise the filters' result.
    const int setupFlags = afterDeferred
                               ? Camera::kRenderFlagSetTarget
                               : Camera::kRenderFlagSetTarget | Camera::kRenderFlagImageFilterResult;
    const uint32_t mode = camera.GetDepthTextureMode();
    if (!skipDepth && GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] &&
        (mode & kLateDepthTextureBit) != 0)
    {
        if (textures.depthWasResolved)
            RenderTexture::SetActive(textures.depthTexture);
        else
            TargetColorWithCameraDepth(camera, *textures.depthTexture);
        RenderDepthPassForObjects(objects.data(), objects.size(),
                                  results != nullptr ? results->replacementShader : nullptr,
                                  results != nullptr ? results->replacementTag : -1, false, *context);
        camera.SetupRender(*context, camera.GetRenderingParams(), setupFlags);
    }
    Shader* depthNormals = FindDepthNormalsShader();
    if (textures.depthNormalsTexture != nullptr && (mode & kLateDepthNormalsTextureBit) != 0 &&
        depthNormals != nullptr)
    {
        TargetColorWithCameraDepth(camera, *textures.depthNormalsTexture);
        RenderReplacementPassForObjects(objects.data(), objects.size(), depthNormals, "RenderType", *context);
        camera.SetupRender(*context, camera.GetRenderingParams(), setupFlags);
    }
}

void InstallLateDepthTextures(void*)
{
    InstallRenderObjectsIntoDepthTextures();
}

void RemoveLateDepthTextures(void*)
{
    RenderLoopServices& services = GetRenderLoopServices();
    if (services.renderObjectsIntoDepthTextures == &RenderObjectsIntoDepthTextures)
        services.renderObjectsIntoDepthTextures = nullptr;
}

InitCleanupRegistrar s_LateDepthTexturesRegistrar(&InstallLateDepthTextures, &RemoveLateDepthTextures);
} // namespace

void InstallRenderObjectsIntoDepthTextures()
{
    GetRenderLoopServices().renderObjectsIntoDepthTextures = &RenderObjectsIntoDepthTextures;
}
