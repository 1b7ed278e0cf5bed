#pragma once
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"

// A camera as a super-size capture sees it.
struct ScreenshotCamera
{
    Rectf viewport;        // normalized viewport rectangle
    Matrix4x4f projection; // current projection, recomputed when its matrices were dirty
    int targetWidth = 0;   // pixel size of the render target
    int targetHeight = 0;
    bool orthographic = false;
};

// A loaded texture as a super-size capture sees it.
struct ScreenshotTexture
{
    float mipMapBias = 0.0f;
    bool hasMipMaps = false;
    int dimension = 2; // 2 for a 2D texture
};

// What a super-size capture needs of the cameras and textures beyond the player loop's services
// (screen size, camera rendering). The rendering core and the texture area install their entries
// when they start; with an entry left null the capture does without (no cameras to shift, no
// textures to sharpen, the rectangle as it is). Cameras and textures are named by instance ID,
// so one destroyed meanwhile simply answers false.
struct ScreenshotServices
{
    // Rendering core.
    RectT<int> (*adjustRectForDevice)(const RectT<int>& rect) = nullptr;
    void (*getOnScreenCameras)(std::vector<int>& instanceIDs) = nullptr;
    bool (*getCamera)(int instanceID, ScreenshotCamera& camera) = nullptr;
    void (*setCameraProjection)(int instanceID, const Matrix4x4f& projection) = nullptr;
    // Sets the viewport back and returns the camera to its automatic projection.
    void (*restoreCamera)(int instanceID, const Rectf& viewport) = nullptr;

    // Textures: the loaded textures (texture class and derived), and setting a mip-map bias,
    // which re-applies the texture's sampler settings.
    void (*getLoadedTextures)(std::vector<int>& instanceIDs) = nullptr;
    bool (*getTexture)(int instanceID, ScreenshotTexture& texture) = nullptr;
    void (*setTextureMipMapBias)(int instanceID, float bias) = nullptr;
};

ScreenshotServices& GetScreenshotServices();
