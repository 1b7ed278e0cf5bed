#pragma once
// A graphic that the stencil masks and rectangle clippers above it act on: it draws through a
// stencil copy of its material that passes only inside every active mask above it, and it takes
// the clip rectangle (and cull state) of the nearest clipper.
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/MaskingInterfaces.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
class CullStateChangedEvent : public Events::PersistentEvent<bool>
{
    QORVAX_CLASS(CullStateChangedEvent, Events::PersistentEvent<bool>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "CullStateChangedEvent")
    {
        c.Serializable();
    }
};

class MaskableGraphic : public Graphic, public IRenderMaterialModifier, public IStencilMaskable, public IRectClippable
{
public:
    bool m_ShouldRecalculateStencil;
    Material* m_MaskMaterial;
    RectMask2D* m_ParentMask;
    bool m_Maskable;
    CullStateChangedEvent* m_OnCullStateChanged;
    int32_t m_StencilValue;
    qorvax::Array<Vector3>* m_Corners;

    void ctor();

    CullStateChangedEvent* get_onCullStateChanged() { return m_OnCullStateChanged; }
    void set_onCullStateChanged(CullStateChangedEvent* value) { m_OnCullStateChanged = value; }
    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);

    Material* ModifyRenderMaterial(Material* baseMaterial) override;
    void UpdateStencilMasking() override;
    void ParentMaskStateChanged() {}

    // A graphic whose canvas renderer is gone (its object being destroyed) has nothing to clip or
    // cull: the clipping operations pass it over.
    void UpdateClipParent() override;
    RectTransform* ClipRectTransform() override { return get_rectTransform(); }
    void CullByClipRect(Rect clipRect, bool validRect) override;
    void SetClipRect(Rect clipRect, bool validRect) override;
    // The graphic's rectangle in its canvas's space (world space without a canvas).
    Rect get_rootCanvasRect();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    QORVAX_CLASS(MaskableGraphic, Graphic, "TovraEngine.UI.dll", "TovraEngine.UI", "MaskableGraphic")
    {
        Describe(c);
    }

private:
    template <class Builder> static void Describe(Builder& c);
    void UpdateCull(bool cull);
};

template <class Builder> void MaskableGraphic::Describe(Builder& c)
{
    using Self = MaskableGraphic;
    c.Abstract();
    c.Implements(qorvax::type<IRenderMaterialModifier>);
    c.Implements(qorvax::type<IStencilMaskable>);
    c.Implements(qorvax::type<IRectClippable>);
    c.Field("m_ShouldRecalculateStencil", &Self::m_ShouldRecalculateStencil, qorvax::kFieldPrivate);
    c.Field("m_MaskMaterial", &Self::m_MaskMaterial, qorvax::kFieldPrivate);
    c.Field("m_ParentMask", &Self::m_ParentMask, qorvax::kFieldPrivate);
    c.Field("m_Maskable", &Self::m_Maskable, qorvax::kFieldPrivate);
    c.Field("m_OnCullStateChanged", &Self::m_OnCullStateChanged, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>);
    c.Field("m_StencilValue", &Self::m_StencilValue, qorvax::kFieldPrivate);
    c.Field("m_Corners", &Self::m_Corners, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("onCullStateChanged", &Self::get_onCullStateChanged, &Self::set_onCullStateChanged);
    c.Property("maskable", &Self::get_maskable, &Self::set_maskable);
    c.VirtualMethod("ModifyRenderMaterial", &Self::ModifyRenderMaterial);
    c.VirtualMethod("UpdateStencilMasking", &Self::UpdateStencilMasking);
    c.Method("ParentMaskStateChanged", &Self::ParentMaskStateChanged)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Not used anymore.");
    c.VirtualMethod("UpdateClipParent", &Self::UpdateClipParent);
    c.VirtualMethod("ClipRectTransform", &Self::ClipRectTransform);
    c.VirtualMethod("CullByClipRect", &Self::CullByClipRect);
    c.VirtualMethod("SetClipRect", &Self::SetClipRect);
    c.Property("rootCanvasRect", &Self::get_rootCanvasRect);
    c.Method("UpdateCull", &Self::UpdateCull);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("OnTransformParentChanged", &Self::OnTransformParentChanged);
    c.VirtualMethod("OnCanvasHierarchyChanged", &Self::OnCanvasHierarchyChanged);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::CullStateChangedEvent);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::MaskableGraphic);
