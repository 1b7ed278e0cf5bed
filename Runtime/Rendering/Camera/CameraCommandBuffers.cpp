// The camera's command-buffer events, its depth textures and the release of their temporaries after
// a render.
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"

namespace
{
void ExecuteCameraEvent(Camera& camera, int event)
{
    if (PassRenderContext* context = GetPassRenderContext())
        camera.GetCommandBuffers().Execute(event, *context);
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
}
} // namespace

void InstallCameraCommandBufferServices()
{
    CameraRenderServices& services = GetCameraRenderServices();
    services.commandBufferEvent = ExecuteCameraEvent;
    services.updateDepthTextures = UpdateCameraDepthTextures;
    services.releaseRenderTextures = ReleaseCameraRenderTextures;
}
