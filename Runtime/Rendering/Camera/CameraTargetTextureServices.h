#pragma once

struct RenderSurfaceBase;

// What a camera asks of the render textures it targets, filled by the render-texture area. While
// an entry is null no reference resolves to a render texture.
struct CameraTargetTextureServices
{
    // True while the instance identifier names a live render texture.
    bool (*isRenderTexture)(int instanceID) = nullptr;
    void (*getSize)(int instanceID, int& width, int& height) = nullptr;
    RenderSurfaceBase* (*getColorSurface)(int instanceID) = nullptr;
    RenderSurfaceBase* (*getDepthSurface)(int instanceID) = nullptr;
    // The camera no longer renders into the texture.
    void (*releasedByCamera)(int instanceID) = nullptr;
};
CameraTargetTextureServices& GetCameraTargetTextureServices();
