#pragma once
// A stencil mask: its graphic writes a bit into the stencil buffer (drawn or not), every maskable
// graphic below passes only where the bits of all its masks are set, and after the children a pop
// pass takes the bit out again.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Graphics/IMeshModifier.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class Graphic;

class Mask : public UIComponentBase, public IRaycastLocationFilter, public IRenderMaterialModifier
{
public:
    // Masks nest up to this depth; a deeper one logs and does not mask.
    static constexpr int32_t kMaxStencilDepth = 8;

    RectTransform* m_RectTransform;
    bool m_ShowMaskGraphic;
    Graphic* m_Graphic;
    Material* m_MaskMaterial;
    Material* m_UnmaskMaterial;

    void ctor() { m_ShowMaskGraphic = true; }

    RectTransform* get_rectTransform();
    Graphic* get_graphic();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    Material* ModifyRenderMaterial(Material* baseMaterial) override;
    void OnEnable() override;
    void OnDisable() override;
    bool MaskEnabled();
    void OnSiblingGraphicEnabledDisabled() {}

    QORVAX_CLASS(Mask, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "Mask")
    {
        using Self = Mask;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Mask"));
        c.Implements(qorvax::type<IRaycastLocationFilter>);
        c.Implements(qorvax::type<IRenderMaterialModifier>);
        c.Field("m_RectTransform", &Self::m_RectTransform, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<qorvax::NonSerializedAttribute>);
        c.Field("m_ShowMaskGraphic", &Self::m_ShowMaskGraphic, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_ShowGraphic");
        c.Field("m_Graphic", &Self::m_Graphic, qorvax::kFieldPrivate).Attribute(qorvax::type<qorvax::NonSerializedAttribute>);
        c.Field("m_MaskMaterial", &Self::m_MaskMaterial, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<qorvax::NonSerializedAttribute>);
        c.Field("m_UnmaskMaterial", &Self::m_UnmaskMaterial, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<qorvax::NonSerializedAttribute>);
        c.Constructor(&Self::ctor);
        c.Property("rectTransform", &Self::get_rectTransform);
        c.Property("graphic", &Self::get_graphic);
        c.Property("showMaskGraphic", &Self::get_showMaskGraphic, &Self::set_showMaskGraphic);
        c.VirtualMethod("IsRaycastLocationValid", &Self::IsRaycastLocationValid);
        c.VirtualMethod("ModifyRenderMaterial", &Self::ModifyRenderMaterial);
        c.VirtualMethod("OnEnable", &Self::OnEnable);
        c.VirtualMethod("OnDisable", &Self::OnDisable);
        c.Method("MaskEnabled", &Self::MaskEnabled)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "use Mask.enabled instead");
        c.Method("OnSiblingGraphicEnabledDisabled", &Self::OnSiblingGraphicEnabledDisabled)
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Not used anymore.");
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Mask);
