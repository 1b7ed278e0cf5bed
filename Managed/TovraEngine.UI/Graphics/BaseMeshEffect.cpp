#include "Managed/TovraEngine.UI/Graphics/BaseMeshEffect.h"

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"

namespace TovraEngine::UI
{
Graphic* BaseMeshEffect::get_graphic()
{
    if (TovraEngine::Object::op_Equality(m_Graphic, nullptr)) m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::MarkGraphicVerticesDirty()
{
    if (TovraEngine::Object::op_Inequality(get_graphic(), nullptr)) get_graphic()->MarkVerticesDirty();
}

void BaseMeshEffect::OnEnable() { MarkGraphicVerticesDirty(); }
void BaseMeshEffect::OnDisable() { MarkGraphicVerticesDirty(); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { MarkGraphicVerticesDirty(); }

void BaseMeshEffect::ModifyMesh(Mesh* mesh)
{
    auto* vh = qorvax::New<VertexHelper>(mesh);
    try
    {
        ModifyMesh(vh);
        vh->FillMesh(mesh);
    }
    catch (...)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::BaseMeshEffect);
