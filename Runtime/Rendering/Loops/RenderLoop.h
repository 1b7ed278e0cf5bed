#pragma once
// A camera's render loop: the visible nodes of one render expanded into one record per node and
// material, split into the opaque and transparent lists and handed to the path's loops.
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Rendering/Loops/RenderObjectData.h"

class Camera;
class CameraShadowMapCache;
class RenderTexture;
class Shader;
struct CullResults;
struct ShadowCullData;

enum RenderingPath
{
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};

enum
{
    kBuiltinRenderTextureCount = 15,
    kBuiltinRenderTextureCurrentTarget = 1,
    kBuiltinRenderTextureDepthNormals = 4,
    kBuiltinRenderTextureResolvedDepth = 5,
    kBuiltinRenderTextureBasePassDepth = 6,
    kBuiltinRenderTextureNormalsSpec = 7,
    kBuiltinRenderTextureLightBuffer = 8,
    kBuiltinRenderTextureGBuffer0 = 10,
    kBuiltinRenderTextureReflections = 14,
};

typedef dynamic_array<RenderObjectData> RenderObjectDataContainer;

struct RenderLoop
{
    explicit RenderLoop(Camera* owner);

    Camera* camera;
    CullResults* cullResults = nullptr;
    ShadowCullData* shadowCullData = nullptr;
    CameraShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera;
    Rectf viewportRect;
    Vector3f cameraPosition;
    bool sortByViewDepth = false;
    uint8_t renderFlags = 0;
    bool hasReplacementShader = false;
    int32_t queueRangeStart = 0;
    int32_t queueRangeEnd = 0;
    RenderLoop* builtinTextures;
    RenderObjectDataContainer opaqueObjects;
    RenderObjectDataContainer transparentObjects;
    RenderTexture* builtinRenderTextures[kBuiltinRenderTextureCount] = {};
};

RenderLoop* CreateRenderLoop(Camera* camera);
void DeleteRenderLoop(RenderLoop* loop);

// What the path loops hand back to the render loop.
struct RenderLoopDepthTextures
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthWasResolved = false;
};

// The steps of a render that other areas provide: the path loops, the skybox and the image
// filters. Unset entries are skipped. The deferred loops leave in `forwardObjects` the records
// that they could not draw, for the forward loop.
struct RenderLoopServices
{
    // `opaque` set for the opaque list; `afterDeferred`, `clearCamera` and `setupFlags` as the call.
    void (*forwardLoop)(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterDeferred,
                        bool clearCamera, uint32_t setupFlags) = nullptr;
    void (*deferredShadingLoop)(RenderLoop& loop, RenderObjectDataContainer& objects,
                                RenderObjectDataContainer& forwardObjects, RenderLoopDepthTextures& out) = nullptr;
    void (*legacyDeferredLoop)(RenderLoop& loop, RenderObjectDataContainer& objects,
                               RenderObjectDataContainer& forwardObjects, RenderLoopDepthTextures& out) = nullptr;
    void (*renderSkybox)(Camera& camera) = nullptr;
    void (*renderImageFilters)(RenderLoop& loop, bool opaqueOnly) = nullptr;
    // The late depth of records drawn after a deferred path.
    void (*renderObjectsIntoDepthTextures)(RenderLoop& loop, const RenderLoopDepthTextures& textures,
                                           RenderObjectDataContainer& objects, bool skipDepth,
                                           bool afterDeferred) = nullptr;
};
RenderLoopServices& GetRenderLoopServices();
// Fills renderObjectsIntoDepthTextures (start-up does; tests that set the services up call it).
void InstallRenderObjectsIntoDepthTextures();

// The camera values a render reads, copied at its start.
struct RenderLoopCameraData
{
    Matrix4x4f worldToCamera;
    Vector3f position;
    Rectf viewportRect;
    bool sortByViewDepth;
};
RenderLoopCameraData GetRenderLoopCameraData(const Camera& camera);

// Steps 2 and 3 of a render: camera data into the loop, the lists emptied and refilled from the
// culling results' visible nodes, with the results' replacement shader and tag.
void BuildRenderObjectLists(RenderLoop& loop, const RenderLoopCameraData& camera, const CullResults& cullResults);

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, CameraShadowMapCache* shadowMapCache,
                  uint8_t renderFlags);

void SetBuiltinRenderTexture(RenderLoop& loop, int slot, RenderTexture* texture);
// Slot 1 answers the render texture of the device's current colour surface (null: back buffer).
RenderTexture* GetBuiltinRenderTexture(RenderLoop& loop, int slot);
// Every filled slot goes back to the temporary pool and is cleared, and so do the grab passes'
// textures.
void ReleaseBuiltinRenderTextures(RenderLoop& loop);
