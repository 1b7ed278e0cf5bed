#pragma once
// The canvas UI's engine side as scripts drive it: a canvas's mode, scaling and sorting and the
// notification that canvases are about to render; a group's alpha and input switches; a canvas
// renderer's colour, materials, mesh, clipping and culling, and the conversions between UI vertex
// lists and per-channel streams.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/UIVertex.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};
QORVAX_ENUM(RenderMode, "TovraEngine.dll", "TovraEngine", "RenderMode")
{
    c.Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay);
    c.Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera);
    c.Value("WorldSpace", RenderMode::WorldSpace);
}

class Canvas;

// Canvas.WillRenderCanvases: no arguments.
class WillRenderCanvases : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(WillRenderCanvases, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "WillRenderCanvases")
    {
        c.DeclaringType(qorvax::type<Canvas>);
    }
};

class Canvas : public Behaviour
{
public:
    static WillRenderCanvases* s_WillRenderCanvases;

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    static Material* GetDefaultCanvasMaterial();

    static void add_willRenderCanvases(WillRenderCanvases* value);
    static void remove_willRenderCanvases(WillRenderCanvases* value);
    // Called by the engine before it renders canvases. A throwing handler ends the call there.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }

    QORVAX_CLASS(Canvas, Behaviour, "TovraEngine.dll", "TovraEngine", "Canvas")
    {
        c.Sealed();
        c.StaticField("willRenderCanvases", &Canvas::s_WillRenderCanvases, qorvax::kFieldPrivate);
        c.Property("renderMode", &Canvas::get_renderMode);
        c.Property("isRootCanvas", &Canvas::get_isRootCanvas);
        c.Property("worldCamera", &Canvas::get_worldCamera);
        c.Property("scaleFactor", &Canvas::get_scaleFactor, &Canvas::set_scaleFactor);
        c.Property("referencePixelsPerUnit", &Canvas::get_referencePixelsPerUnit,
                   &Canvas::set_referencePixelsPerUnit);
        c.Property("pixelPerfect", &Canvas::get_pixelPerfect);
        c.Property("renderOrder", &Canvas::get_renderOrder);
        c.Property("overrideSorting", &Canvas::get_overrideSorting, &Canvas::set_overrideSorting);
        c.Property("sortingOrder", &Canvas::get_sortingOrder, &Canvas::set_sortingOrder);
        c.Property("sortingLayerID", &Canvas::get_sortingLayerID, &Canvas::set_sortingLayerID);
        c.Method("GetDefaultCanvasMaterial", &Canvas::GetDefaultCanvasMaterial);
        c.Method("add_willRenderCanvases", &Canvas::add_willRenderCanvases);
        c.Method("remove_willRenderCanvases", &Canvas::remove_willRenderCanvases);
        c.Method("SendWillRenderCanvases", &Canvas::SendWillRenderCanvases);
        c.Method("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
    }
};

// A component that decides whether a raycast at a screen point may reach the graphics below it.
class IRaycastLocationFilter : public qorvax::Interface
{
public:
    virtual bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) = 0;
    QORVAX_INTERFACE(IRaycastLocationFilter, "TovraEngine.dll", "TovraEngine", "IRaycastLocationFilter")
    {
        c.VirtualMethod("IsRaycastLocationValid", &IRaycastLocationFilter::IsRaycastLocationValid);
    }
};

class CanvasGroup : public Behaviour, public IRaycastLocationFilter
{
public:
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // Where on the screen and through which camera do not matter: a group blocks or passes all.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

    QORVAX_CLASS(CanvasGroup, Behaviour, "TovraEngine.dll", "TovraEngine", "CanvasGroup")
    {
        c.Sealed();
        c.Implements(qorvax::type<IRaycastLocationFilter>);
        c.Property("alpha", &CanvasGroup::get_alpha, &CanvasGroup::set_alpha);
        c.Property("interactable", &CanvasGroup::get_interactable);
        c.Property("blocksRaycasts", &CanvasGroup::get_blocksRaycasts);
        c.Property("ignoreParentGroups", &CanvasGroup::get_ignoreParentGroups);
        c.VirtualMethod("IsRaycastLocationValid", &CanvasGroup::IsRaycastLocationValid);
    }
};

class CanvasRenderer : public Component
{
public:
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void SetMaterial(Material* material, int32_t index);
    // The material into slot 0, a slot made when there is none, and the texture.
    void SetMaterial(Material* material, Texture* texture);
    Material* GetMaterial() { return GetMaterial(0); }
    Material* GetMaterial(int32_t index);
    void set_popMaterialCount(int32_t value);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    // A vertex list into streams, indices counting the vertices.
    static void SplitUIVertexStreams(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                     qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                     qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                     qorvax::List<Vector4>* tangents, qorvax::List<int32_t>* indicies);
    // Streams into a vertex list, one vertex per index.
    static void CreateUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                     qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                     qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                     qorvax::List<Vector4>* tangents, qorvax::List<int32_t>* indicies);
    // A vertex list into streams; no indices.
    static void AddUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                  qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                  qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                  qorvax::List<Vector4>* tangents);

    QORVAX_CLASS(CanvasRenderer, Component, "TovraEngine.dll", "TovraEngine", "CanvasRenderer")
    {
        using Self = CanvasRenderer;
        c.Sealed();
        c.Method("SetColor", &Self::SetColor);
        c.Method("GetColor", &Self::GetColor);
        c.Method("EnableRectClipping", &Self::EnableRectClipping);
        c.Method("DisableRectClipping", &Self::DisableRectClipping);
        c.Property("hasPopInstruction", nullptr, &Self::set_hasPopInstruction);
        c.Property("materialCount", &Self::get_materialCount, &Self::set_materialCount);
        c.Method("SetMaterial", static_cast<void (Self::*)(Material*, int32_t)>(&Self::SetMaterial));
        c.Method("SetMaterial", static_cast<void (Self::*)(Material*, Texture*)>(&Self::SetMaterial));
        c.Method("GetMaterial", static_cast<Material* (Self::*)()>(&Self::GetMaterial));
        c.Method("GetMaterial", static_cast<Material* (Self::*)(int32_t)>(&Self::GetMaterial));
        c.Property("popMaterialCount", nullptr, &Self::set_popMaterialCount);
        c.Method("SetPopMaterial", &Self::SetPopMaterial);
        c.Method("SetTexture", &Self::SetTexture);
        c.Method("SetMesh", &Self::SetMesh);
        c.Method("Clear", &Self::Clear);
        c.Property("cull", &Self::get_cull, &Self::set_cull);
        c.Property("absoluteDepth", &Self::get_absoluteDepth);
        c.Property("hasMoved", &Self::get_hasMoved);
        c.Method("SplitUIVertexStreams", &Self::SplitUIVertexStreams);
        c.Method("CreateUIVertexStream", &Self::CreateUIVertexStream);
        c.Method("AddUIVertexStream", &Self::AddUIVertexStream);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::WillRenderCanvases);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Canvas);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CanvasGroup);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CanvasRenderer);
