#pragma once
#include <map>
#include <set>
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;
}

// Every root canvas (and every nested canvas that overrides sorting) in drawing order, and per
// canvas the renderers whose changes wait for that canvas's next update.
class CanvasManager
{
public:
    typedef std::set<UI::CanvasRenderer*> RendererSet;

    // Overlay canvases go in by sorting order (after equal ones); the others at the end.
    void AddRootCanvas(UI::Canvas& canvas);
    // Also drops the canvas's pending renderers.
    void RemoveRootCanvas(UI::Canvas& canvas);
    void SortRootCanvases();
    // Kept only while the canvas's game object is active in the hierarchy.
    void MarkRenderer(UI::Canvas* canvas, UI::CanvasRenderer& renderer);
    void UnmarkRenderer(UI::Canvas* canvas, UI::CanvasRenderer& renderer);
    void RemovePendingRenderers(UI::Canvas& canvas);
    void MarkAllForRebuild();

    // The frame: scripts rebuild their graphics, then every root canvas updates its batches.
    void UpdateCanvases();
    // Camera-mode roots move to stay in front of their cameras.
    void FollowCameras();
    // Overlay canvases of the display, drawn straight to the screen.
    void DrawOverlayCanvases(int display);
    // World-space canvases, and the camera-mode canvases of this camera, join its queue.
    void QueueCanvasesForCamera(Camera& camera);
    // The frame's queueing: world-space canvases into every on-screen camera, camera-mode
    // canvases into their own.
    void ScheduleWorldSpace();
    void ScheduleCameraSpace();
    // Drops the cached managed update method, looked up again at next use.
    void ForgetScriptMethod() { m_ScriptMethodLooked = false; }

    const std::vector<UI::Canvas*>& GetRootCanvases() const { return m_RootCanvases; }
    // The canvas's place in the root list; the list's length when it is not there.
    int GetRenderOrder(const UI::Canvas& canvas) const;
    bool IsRootListed(const UI::Canvas& canvas) const;
    // The set of the canvas, null when nothing waits.
    RendererSet* GetPendingRenderers(UI::Canvas& canvas);
    bool IsPending(UI::Canvas& canvas, UI::CanvasRenderer& renderer);

private:
    void DrawOverlayCanvas(UI::Canvas& canvas, const Matrix4x4f& projection);
    void QueueCanvas(UI::Canvas& canvas, Camera& camera, int& counter);

    std::vector<UI::Canvas*> m_RootCanvases;
    std::map<UI::Canvas*, RendererSet> m_PendingRenderers;
    ScriptingMethodHandle m_WillRenderCanvases;
    bool m_ScriptMethodLooked = false;
};

// Made with the canvas class's registration and destroyed at its clean-up; null outside that.
CanvasManager* GetCanvasManagerPtr();
void CreateCanvasManager();
void DestroyCanvasManager();
