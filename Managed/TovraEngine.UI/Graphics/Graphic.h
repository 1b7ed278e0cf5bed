#pragma once
// The base of every visible canvas element: a vertex colour, a material with a default, whether
// raycasts may hit it, the dirty flags and their notifications, and the rebuild of its mesh and
// material into the canvas renderer on its object, which the native canvas batches and draws.
#include "Managed/TovraEngine.UI/Core/TweenCoroutineRunner.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Graphics/IMeshModifier.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class Graphic : public UIComponentBase, public IRebuildElement
{
public:
    static inline Material* s_DefaultGraphicMaterial = nullptr;
    static inline Texture2D* s_WhiteTexture = nullptr;
    static inline Mesh* s_WorkerMesh = nullptr;
    static inline VertexHelper* s_SharedVertexHelper = nullptr;

    Material* m_Material;
    Color m_Color;
    bool m_IsRaycastTarget;
    RectTransform* m_RectTransform;
    CanvasRenderer* m_CanvasRenderer;
    Canvas* m_Canvas;
    bool m_VerticesDirty;
    bool m_MaterialDirty;
    Events::EventCallback<>* m_LayoutDirtyListeners;
    Events::EventCallback<>* m_VerticesDirtyListeners;
    Events::EventCallback<>* m_MaterialDirtyListeners;
    TweenCoroutineRunner<ColorTweenInfo>* m_ColorTweenRunner;
    bool m_LegacyMeshGeneration;

    void ctor();

    static Material* DefaultGraphicMaterial();
    static Mesh* WorkerMesh();
    static VertexHelper* SharedVertexHelper();

    Color get_color() { return m_Color; }
    void set_color(Color value);
    bool get_isRaycastTarget() { return m_IsRaycastTarget; }
    void set_isRaycastTarget(bool value) { m_IsRaycastTarget = value; }
    bool get_legacyMeshGeneration() { return m_LegacyMeshGeneration; }
    void set_legacyMeshGeneration(bool value) { m_LegacyMeshGeneration = value; }
    int32_t get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();

    virtual void MarkAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkVerticesDirty();
    virtual void MarkMaterialDirty();
    virtual Material* get_defaultMaterial() { return DefaultGraphicMaterial(); }
    virtual Material* get_material();
    virtual void set_material(Material* value);
    virtual Material* get_renderMaterial();
    virtual Texture* get_mainTexture() { return s_WhiteTexture; }
    void Rebuild(RebuildStage stage) override;
    void OnLayoutRebuildDone() override {}
    void OnGraphicRebuildDone() override {}
    virtual void ApplyMaterial();
    virtual void RebuildGeometry();
    virtual void FillVertexBuffer(qorvax::List<UIVertex>*) {}
    virtual void OnPopulateMesh(Mesh* mesh);
    virtual void OnPopulateMesh(VertexHelper* vh);
    virtual void SnapToNativeSize() {}
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera);

    Transform* ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void AddLayoutDirtyListener(Events::EventCallback<>* action);
    void RemoveLayoutDirtyListener(Events::EventCallback<>* action);
    void AddVerticesDirtyListener(Events::EventCallback<>* action);
    void RemoveVerticesDirtyListener(Events::EventCallback<>* action);
    void AddMaterialDirtyListener(Events::EventCallback<>* action);
    void RemoveMaterialDirtyListener(Events::EventCallback<>* action);

    Rect PixelAdjustedRect();
    Vector2 AdjustPointToPixels(Vector2 point);
    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnDidApplyAnimationProperties() override { MarkAllDirty(); }

    QORVAX_CLASS(Graphic, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "Graphic")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    void FindOwningCanvas();
};
} // namespace TovraEngine::UI

namespace TovraEngine::UI
{
template <class Builder> void Graphic::Describe(Builder& c)
{
    using Self = Graphic;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Abstract();
    c.Implements(qorvax::type<IRebuildElement>);
    c.StaticField("s_DefaultGraphicMaterial", &Self::s_DefaultGraphicMaterial, qorvax::kFieldPrivate);
    c.StaticField("s_WhiteTexture", &Self::s_WhiteTexture, qorvax::kFieldPrivate);
    c.StaticField("s_WorkerMesh", &Self::s_WorkerMesh, qorvax::kFieldPrivate);
    c.StaticField("s_SharedVertexHelper", &Self::s_SharedVertexHelper, qorvax::kFieldPrivate);
    c.Field("m_Material", &Self::m_Material, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Mat");
    c.Field("m_Color", &Self::m_Color, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_IsRaycastTarget", &Self::m_IsRaycastTarget, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_RectTransform", &Self::m_RectTransform, qorvax::kFieldPrivate);
    c.Field("m_CanvasRenderer", &Self::m_CanvasRenderer, qorvax::kFieldPrivate);
    c.Field("m_Canvas", &Self::m_Canvas, qorvax::kFieldPrivate);
    c.Field("m_VerticesDirty", &Self::m_VerticesDirty, qorvax::kFieldPrivate);
    c.Field("m_MaterialDirty", &Self::m_MaterialDirty, qorvax::kFieldPrivate);
    c.Field("m_LayoutDirtyListeners", &Self::m_LayoutDirtyListeners, qorvax::kFieldPrivate);
    c.Field("m_VerticesDirtyListeners", &Self::m_VerticesDirtyListeners, qorvax::kFieldPrivate);
    c.Field("m_MaterialDirtyListeners", &Self::m_MaterialDirtyListeners, qorvax::kFieldPrivate);
    c.Field("m_ColorTweenRunner", &Self::m_ColorTweenRunner, qorvax::kFieldPrivate);
    c.Field("m_LegacyMeshGeneration", &Self::m_LegacyMeshGeneration, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Method("DefaultGraphicMaterial", &Self::DefaultGraphicMaterial);
    c.Method("WorkerMesh", &Self::WorkerMesh);
    c.Method("SharedVertexHelper", &Self::SharedVertexHelper);
    c.Property("color", &Self::get_color, &Self::set_color);
    c.Property("isRaycastTarget", &Self::get_isRaycastTarget, &Self::set_isRaycastTarget);
    c.Property("legacyMeshGeneration", &Self::get_legacyMeshGeneration, &Self::set_legacyMeshGeneration);
    c.Property("depth", &Self::get_depth);
    c.Property("rectTransform", &Self::get_rectTransform);
    c.Property("canvas", &Self::get_canvas);
    c.Property("canvasRenderer", &Self::get_canvasRenderer);
    c.VirtualMethod("MarkAllDirty", &Self::MarkAllDirty);
    c.VirtualMethod("MarkLayoutDirty", &Self::MarkLayoutDirty);
    c.VirtualMethod("MarkVerticesDirty", &Self::MarkVerticesDirty);
    c.VirtualMethod("MarkMaterialDirty", &Self::MarkMaterialDirty);
    c.VirtualMethod("get_defaultMaterial", &Self::get_defaultMaterial);
    c.VirtualMethod("get_material", &Self::get_material);
    c.VirtualMethod("set_material", &Self::set_material);
    c.VirtualMethod("get_renderMaterial", &Self::get_renderMaterial);
    c.VirtualMethod("get_mainTexture", &Self::get_mainTexture);
    c.VirtualMethod("Rebuild", &Self::Rebuild);
    c.VirtualMethod("OnLayoutRebuildDone", &Self::OnLayoutRebuildDone);
    c.VirtualMethod("OnGraphicRebuildDone", &Self::OnGraphicRebuildDone);
    c.VirtualMethod("ApplyMaterial", &Self::ApplyMaterial);
    c.VirtualMethod("RebuildGeometry", &Self::RebuildGeometry);
    c.VirtualMethod("FillVertexBuffer", &Self::FillVertexBuffer)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Use OnPopulateMesh instead.");
    c.VirtualMethod("OnPopulateMesh", static_cast<void (Self::*)(Mesh*)>(&Self::OnPopulateMesh))
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Use OnPopulateMesh(VertexHelper vh) instead.");
    c.VirtualMethod("OnPopulateMesh", static_cast<void (Self::*)(VertexHelper*)>(&Self::OnPopulateMesh));
    c.VirtualMethod("SnapToNativeSize", &Self::SnapToNativeSize);
    c.VirtualMethod("Raycast", &Self::Raycast);
    c.Property("defaultMaterial", &Self::get_defaultMaterial);
    c.Property("material", &Self::get_material, &Self::set_material);
    c.Property("renderMaterial", &Self::get_renderMaterial);
    c.Property("mainTexture", &Self::get_mainTexture);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
    c.Method("AddLayoutDirtyListener", &Self::AddLayoutDirtyListener);
    c.Method("RemoveLayoutDirtyListener", &Self::RemoveLayoutDirtyListener);
    c.Method("AddVerticesDirtyListener", &Self::AddVerticesDirtyListener);
    c.Method("RemoveVerticesDirtyListener", &Self::RemoveVerticesDirtyListener);
    c.Method("AddMaterialDirtyListener", &Self::AddMaterialDirtyListener);
    c.Method("RemoveMaterialDirtyListener", &Self::RemoveMaterialDirtyListener);
    c.Method("PixelAdjustedRect", &Self::PixelAdjustedRect);
    c.Method("AdjustPointToPixels", &Self::AdjustPointToPixels);
    c.Method("FadeColorTo", static_cast<void (Self::*)(Color, float, bool, bool)>(&Self::FadeColorTo));
    c.Method("FadeColorTo", static_cast<void (Self::*)(Color, float, bool, bool, bool)>(&Self::FadeColorTo));
    c.Method("FadeAlphaTo", &Self::FadeAlphaTo);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("OnRectTransformDimensionsChange", &Self::OnRectTransformDimensionsChange);
    c.VirtualMethod("OnBeforeTransformParentChanged", &Self::OnBeforeTransformParentChanged);
    c.VirtualMethod("OnTransformParentChanged", &Self::OnTransformParentChanged);
    c.VirtualMethod("OnCanvasHierarchyChanged", &Self::OnCanvasHierarchyChanged);
    c.VirtualMethod("OnDidApplyAnimationProperties", &Self::OnDidApplyAnimationProperties);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Graphic);
