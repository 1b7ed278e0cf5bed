#include "Runtime/Textures/RenderTextureServices.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/CameraTargetTextureServices.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
RenderTexture* Resolve(int instanceID)
{
    return dynamic_cast<RenderTexture*>(PPtrToObject(instanceID));
}

bool IsRenderTexture(int instanceID)
{
    return Resolve(instanceID) != nullptr;
}

void GetSize(int instanceID, int& width, int& height)
{
    RenderTexture* texture = Resolve(instanceID);
    width = texture != nullptr ? texture->GetWidth() : 0;
    height = texture != nullptr ? texture->GetHeight() : 0;
}

// A camera that targets a texture makes it exist on the device.
RenderSurfaceBase* GetColorSurface(int instanceID)
{
    RenderTexture* texture = Resolve(instanceID);
    return texture != nullptr && texture->Create() ? texture->GetColorSurface() : nullptr;
}

RenderSurfaceBase* GetDepthSurface(int instanceID)
{
    RenderTexture* texture = Resolve(instanceID);
    return texture != nullptr && texture->Create() ? texture->GetDepthSurface() : nullptr;
}

void SetBackBufferActive()
{
    RenderTexture::SetActive(nullptr);
}

void ReleaseUnusedTemporaries(int frames)
{
    if (RenderBufferManager* manager = GetRenderBufferManager()) manager->GarbageCollect(frames);
}
} // namespace

void InstallRenderTextureServices()
{
    CameraTargetTextureServices& camera = GetCameraTargetTextureServices();
    camera.isRenderTexture = &IsRenderTexture;
    camera.getSize = &GetSize;
    camera.getColorSurface = &GetColorSurface;
    camera.getDepthSurface = &GetDepthSurface;
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.setActiveRenderTextureToBackBuffer = &SetBackBufferActive;
    loop.releaseUnusedTemporaryRenderTextures = &ReleaseUnusedTemporaries;
}

void RemoveRenderTextureServices()
{
    CameraTargetTextureServices& camera = GetCameraTargetTextureServices();
    if (camera.isRenderTexture == &IsRenderTexture) camera = CameraTargetTextureServices();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    if (loop.setActiveRenderTextureToBackBuffer == &SetBackBufferActive)
        loop.setActiveRenderTextureToBackBuffer = nullptr;
    if (loop.releaseUnusedTemporaryRenderTextures == &ReleaseUnusedTemporaries)
        loop.releaseUnusedTemporaryRenderTextures = nullptr;
}
