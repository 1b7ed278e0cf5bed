#include "Runtime/Rendering/Camera/CameraScreenshotServices.h"

#include "Runtime/Capture/ScreenshotServices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"

namespace
{
void GetOnScreenCameras(std::vector<int>& instanceIDs)
{
    instanceIDs.clear();
    if (const RenderManager* manager = GetRenderManager())
        instanceIDs.assign(manager->GetOnscreenCameras().begin(), manager->GetOnscreenCameras().end());
}

bool GetScreenshotCamera(int instanceID, ScreenshotCamera& out)
{
    const Camera* camera = PPtrToCamera(instanceID);
    if (camera == nullptr) return false;
    out.viewport = camera->GetNormalizedViewportRect();
    out.projection = camera->GetProjectionMatrix();
    const Vector2f size = camera->GetRenderTargetSize();
    out.targetWidth = int(size.x);
    out.targetHeight = int(size.y);
    out.orthographic = camera->GetOrthographic();
    return true;
}

void SetScreenshotCameraProjection(int instanceID, const Matrix4x4f& projection)
{
    if (Camera* camera = PPtrToCamera(instanceID)) camera->SetProjectionMatrix(projection);
}

void RestoreScreenshotCamera(int instanceID, const Rectf& viewport)
{
    if (Camera* camera = PPtrToCamera(instanceID))
    {
        camera->SetNormalizedViewportRect(viewport);
        camera->ResetProjectionMatrix();
    }
}
} // namespace

void InstallCameraScreenshotServices()
{
    ScreenshotServices& services = GetScreenshotServices();
    services.adjustRectForDevice = &AdjustRectForDevice;
    services.getOnScreenCameras = &GetOnScreenCameras;
    services.getCamera = &GetScreenshotCamera;
    services.setCameraProjection = &SetScreenshotCameraProjection;
    services.restoreCamera = &RestoreScreenshotCamera;
}

void RemoveCameraScreenshotServices()
{
    ScreenshotServices& services = GetScreenshotServices();
    if (services.getCamera != &GetScreenshotCamera) return;
    services.adjustRectForDevice = nullptr;
    services.getOnScreenCameras = nullptr;
    services.getCamera = nullptr;
    services.setCameraProjection = nullptr;
    services.restoreCamera = nullptr;
}
