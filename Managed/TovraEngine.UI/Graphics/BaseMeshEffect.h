#pragma once
// The base of components that rewrite the mesh of the graphic on their object.
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/IMeshModifier.h"

namespace TovraEngine::UI
{
class BaseMeshEffect : public UIComponentBase, public IMeshModifier
{
public:
    Graphic* m_Graphic;

    // Looked up again while the cached one is missing or gone.
    Graphic* get_graphic();
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    // The mesh through a helper made from it and written back; the helper is disposed of also when
    // the effect throws.
    void ModifyMesh(Mesh* mesh) override;
    void ModifyMesh(VertexHelper* vh) override = 0;

    QORVAX_CLASS(BaseMeshEffect, UIComponentBase, "TovraEngine.UI.dll", "TovraEngine.UI", "BaseMeshEffect")
    {
        c.Abstract();
        c.Implements(qorvax::type<IMeshModifier>);
        c.Field("m_Graphic", &BaseMeshEffect::m_Graphic, qorvax::kFieldPrivate).Attribute(qorvax::type<qorvax::NonSerializedAttribute>);
        c.Property("graphic", &BaseMeshEffect::get_graphic);
        c.VirtualMethod("OnEnable", &BaseMeshEffect::OnEnable);
        c.VirtualMethod("OnDisable", &BaseMeshEffect::OnDisable);
        c.VirtualMethod("OnDidApplyAnimationProperties", &BaseMeshEffect::OnDidApplyAnimationProperties);
        c.VirtualMethod("ModifyMesh", static_cast<void (BaseMeshEffect::*)(Mesh*)>(&BaseMeshEffect::ModifyMesh))
            .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "use IMeshModifier.ModifyMesh (VertexHelper verts)  instead");
        c.VirtualMethod("ModifyMesh", static_cast<void (BaseMeshEffect::*)(VertexHelper*)>(&BaseMeshEffect::ModifyMesh));
    }

protected:
    void MarkGraphicVerticesDirty();
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::BaseMeshEffect);
