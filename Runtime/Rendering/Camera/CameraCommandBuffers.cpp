// The camera's command-buffer events, depth textures and image filters, and the release of their
// temporaries after a render.
#include <algorithm>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Effects/ImageFilters.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
void ExecuteCameraEvent(Camera& camera, int event)
{
    if (PassRenderContext* context = GetPassRenderContext())
        camera.GetCommandBuffers().Execute(event, *context);
}

// A light's buffers draw under the keywords of the shadow work around them; the shared context's
// own keywords come back afterwards.
void ExecuteLightEvent(const SharedLightData& light, int event, const ShaderKeywordSet& keywords)
{
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr)
        return;
    const ShaderKeywordSet saved = context->keywords;
    context->keywords = keywords;
    light.m_CommandBuffers.Execute(event, *context);
    context->keywords = saved;
}

void UpdateCameraDepthTextures(Camera& camera, CullResults& results)
{
    camera.UpdateDepthTextures(results);
}

void ReleaseCameraRenderTextures(Camera& camera, CullResults& results)
{
    for (const ActiveLight& light : results.activeLights.lights)
        if (light.light != nullptr)
            light.light->m_CommandBuffers.ReleaseTemporaryTextures();
    camera.GetCommandBuffers().ReleaseTemporaryTextures();
    camera.ReleaseDepthTextures();
    // A render that stopped before its final filters still gives their targets back.
    camera.GetImageFilters().ReleaseTargets();
}

bool CameraHasImageFilters(Camera& camera)
{
    return camera.GetImageFilters().HasFilters();
}

void PrepareCameraImageFilters(Camera& camera, bool needsTarget, bool hdr, int antiAliasing)
{
    camera.GetImageFilters().Prepare(needsTarget, hdr, antiAliasing);
}

RenderTexture* CameraImageFilterTarget(Camera& camera, bool resultTarget)
{
    ImageFilters& filters = camera.GetImageFilters();
    return resultTarget ? filters.GetResultTarget() : filters.GetFirstTarget();
}

void CopyIntoFilterTarget(RenderTexture* source, RenderTexture* destination)
{
    Graphics::Blit(source, destination);
}

// A camera drawing straight into the back buffer hands its image to the chain's source first.
void GrabBackBufferForFilters(Camera& camera, RenderTexture* source)
{
    if (source == nullptr || camera.GetCurrentTargetTexture() != nullptr)
        return;
    const RectT<int> rect = camera.GetPixelRect();
    source->GrabPixels(rect.x, rect.y, std::min(rect.width, source->GetWidth()),
                       std::min(rect.height, source->GetHeight()));
    source->CorrectVerticalTexelSize(true);
}

void RenderFinalImageFilters(Camera& camera, RenderTexture* target)
{
    FireCameraEvent(camera, kCameraEventBeforeImageEffects);
    ImageFilters& filters = camera.GetImageFilters();
    if (filters.HasFinalFilters())
        GrabBackBufferForFilters(camera, filters.GetOpaqueFilters().empty() ? filters.GetFirstTarget()
                                                                            : filters.GetSecondTarget());
    filters.Run(target, filters.GetIntermediate(), false, false, camera.GetUsingHDR());
    FireCameraEvent(camera, kCameraEventAfterImageEffects);
}

void RenderOpaqueImageFilters(RenderLoop& loop, bool)
{
    Camera& camera = *loop.camera;
    FireCameraEvent(camera, kCameraEventBeforeImageEffectsOpaque);
    ImageFilters& filters = camera.GetImageFilters();
    if (filters.HasOpaqueFilters())
    {
        GrabBackBufferForFilters(camera, filters.GetFirstTarget());
        const bool intermediate = filters.GetIntermediate();
        filters.Run(camera.GetTargetTexture(), intermediate, true, false, camera.GetUsingHDR());
        RenderTexture* next = filters.GetTargetAfterOpaque(intermediate, 0);
        if (next != nullptr && next->EnsureCreated())
        {
            // The rest of the scene draws over the filtered image, depth-tested against the scene.
            RenderSurfaceBase* color = next->GetColorSurface();
            RenderTexture* first = filters.GetFirstTarget();
            RenderSurfaceBase* depth = first != nullptr ? first->GetDepthSurface() : next->GetDepthSurface();
            RenderTexture::SetRenderTargets(1, &color, depth, &next, 0, -1, 0);
            camera.SetCurrentTargetTexture(next);
        }
    }
    FireCameraEvent(camera, kCameraEventAfterImageEffectsOpaque);
}
ScriptingObjectPtr TextureArgument(RenderTexture* texture)
{
    return texture != nullptr ? GetOrCreateScriptingWrapperForPPtr(texture->GetInstanceID()) : nullptr;
}

// A script's "OnRenderImage (source, destination)" as an image filter.
void RenderImageThroughScript(Object* object, RenderTexture* source, RenderTexture* destination)
{
    QorvaxBehaviour& behaviour = *static_cast<QorvaxBehaviour*>(object);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    ScriptingInvocation invocation(behaviour.GetMethod(kScriptMethodRenderImage));
    invocation.object = instance;
    invocation.logContext = behaviour.GetInstanceID();
    invocation.arguments.AddObject(TextureArgument(source));
    invocation.arguments.AddObject(TextureArgument(destination));
    invocation.InvokeDefault();
}

Camera* CameraOf(QorvaxBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->QueryComponentDerivedFrom(Camera::kClassID))
                                 : nullptr;
}

ImageFilter ScriptImageFilter(QorvaxBehaviour& behaviour)
{
    ImageFilter filter;
    filter.object = &behaviour;
    filter.function = RenderImageThroughScript;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = behaviour.GetScriptClass();
    filter.transformsToLDR = klass != nullptr && core.imageEffectTransformsToLDR != nullptr &&
                             ScriptingClassHasAttribute(klass, core.imageEffectTransformsToLDR);
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptMethodRenderImage).method;
    filter.opaque = method != nullptr && core.imageEffectOpaque != nullptr &&
                    ScriptingMethodHasAttribute(method, core.imageEffectOpaque);
    return filter;
}

void AddScriptImageFilter(QorvaxBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->AddImageFilter(ScriptImageFilter(behaviour));
}

void RemoveScriptImageFilter(QorvaxBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->RemoveImageFilter(ScriptImageFilter(behaviour));
}
} // namespace

void InstallCameraCommandBufferServices()
{
    CameraRenderServices& services = GetCameraRenderServices();
    services.commandBufferEvent = ExecuteCameraEvent;
    services.updateDepthTextures = UpdateCameraDepthTextures;
    services.hasImageFilters = CameraHasImageFilters;
    services.prepareImageFilters = PrepareCameraImageFilters;
    services.imageFilterTarget = CameraImageFilterTarget;
    services.renderImageFilters = RenderFinalImageFilters;
    services.copyTargetIntoFilterTarget = CopyIntoFilterTarget;
    GetRenderLoopServices().renderImageFilters = RenderOpaqueImageFilters;
    GetQorvaxImageEffectHooks().add = AddScriptImageFilter;
    GetQorvaxImageEffectHooks().remove = RemoveScriptImageFilter;
    services.releaseRenderTextures = ReleaseCameraRenderTextures;
    GetShadowServices().fireLightCommandBuffers = ExecuteLightEvent;
}
