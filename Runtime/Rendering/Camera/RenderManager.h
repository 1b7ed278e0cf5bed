#pragma once
#include <cstdint>
#include <list>
#include <map>

#include "Runtime/GraphicsDevice/RenderSurface.h"

class Camera;
class Renderable;
struct CullResults;

// How a camera is culled and rendered; filled by the culling and render-sequence areas. Null
// entries skip the step.
struct CameraRenderHooks
{
    void (*cull)(Camera& camera, CullResults& results) = nullptr;
    void (*render)(Camera& camera, CullResults& results, int renderFlags) = nullptr;
};
CameraRenderHooks& GetCameraRenderHooks();

// The registry of the cameras that take part in frame rendering, in two depth-ordered lists of
// instance identifiers: a camera destroyed while a pass runs resolves to null and is skipped.
class RenderManager
{
public:
    enum { kRenderFlagSetTarget = 2 };

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras(int displayIndex);
    void ResetCamerasAspect();
    // The renderer scene's intermediate renderers, then every off-screen and every on-screen
    // camera's own (the device's resources went).
    void ClearAllIntermediateRenderers();
    // A frame that renders nothing: the scene's dirty bounds are updated and the cameras' own
    // intermediate renderers cleared, so that queued ones do not pile up.
    void EndFrameIntermediateRenderers();
    void OnRenderTextureReleased(RenderSurfaceBase* releasedSurface, int renderTextureInstanceID,
                                 bool textureBeingDestroyed);

    // Equal keys keep their insertion order.
    void AddRenderable(int32_t key, Renderable* renderable);
    void RemoveRenderable(Renderable* renderable);
    const std::multimap<int32_t, Renderable*>& GetRenderables() const { return m_Renderables; }

    int GetCurrentCameraID() const { return m_CurrentCamera; }
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

    const std::list<int>& GetOnscreenCameras() const { return m_Cameras; }
    const std::list<int>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    // Scripts see the on-screen cameras first, then the off-screen ones.
    int GetAllCameraCount() const { return int(m_Cameras.size() + m_OffscreenCameras.size()); }

private:
    void ApplyPendingCameraChanges();
    void ClearCamerasIntermediateRenderers();
    void CullAndRender(Camera& camera);

    int m_CurrentCamera = 0;
    std::list<int> m_Cameras;
    std::list<int> m_OffscreenCameras;
    std::list<int> m_CamerasToAdd;
    std::list<int> m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    std::multimap<int32_t, Renderable*> m_Renderables;
};

// Null before graphics start-up and after shut-down.
RenderManager* GetRenderManager();
// The screen's size or orientation changed: every camera recomputes what depends on it.
void NotifyCamerasScreenSizeChanged();
// Made at graphics start-up, which also installs the player loop's rendering entries.
void CreateRenderManager();
void DestroyRenderManager();
