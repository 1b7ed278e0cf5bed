#pragma once
#include "Runtime/Math/Rect.h"

struct RenderSurfaceBase;

// What render textures ask of the cameras, filled by the render manager while it exists: the
// pixel rectangle of the camera being rendered (false when none is), which sizes the pool's
// camera-relative requests, and the news that a render texture's surface goes, so that no camera
// keeps it as its target.
struct RenderTextureCameraServices
{
    bool (*getCurrentCameraPixelRect)(RectT<int>& rect) = nullptr;
    void (*renderTextureSurfaceReleased)(RenderSurfaceBase* surface, int renderTextureInstanceID,
                                         bool destroying) = nullptr;
};

RenderTextureCameraServices& GetRenderTextureCameraServices();
