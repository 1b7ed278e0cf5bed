#pragma once
// Mesh effects: a shifted, recoloured copy of the graphic's geometry drawn under it (Shadow), four
// such copies (Outline), and each vertex's position as its second UV set (PositionAsUV1).
#include "Managed/TovraEngine.UI/Graphics/BaseMeshEffect.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class Shadow : public BaseMeshEffect
{
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;

    void ctor();
    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    // Each axis is kept within [-600, 600].
    Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // Appends an unchanged copy of each vertex in [start, end) and turns the vertex in place into
    // its shifted, recoloured copy, so the copies draw first.
    void ApplyShadowZeroAlloc(qorvax::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y);
    void ApplyShadow(qorvax::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y)
    {
        ApplyShadowZeroAlloc(verts, color, start, end, x, y);
    }
    using BaseMeshEffect::ModifyMesh;
    void ModifyMesh(VertexHelper* vh) override;

    QORVAX_CLASS(Shadow, BaseMeshEffect, "TovraEngine.UI.dll", "TovraEngine.UI", "Shadow")
    {
        using Self = Shadow;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Effects/Shadow"));
        c.Field("m_EffectColor", &Self::m_EffectColor, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_EffectDistance", &Self::m_EffectDistance, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_UseGraphicAlpha", &Self::m_UseGraphicAlpha, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Constructor(&Self::ctor);
        c.Property("effectColor", &Self::get_effectColor, &Self::set_effectColor);
        c.Property("effectDistance", &Self::get_effectDistance, &Self::set_effectDistance);
        c.Property("useGraphicAlpha", &Self::get_useGraphicAlpha, &Self::set_useGraphicAlpha);
        c.Method("ApplyShadowZeroAlloc", &Self::ApplyShadowZeroAlloc);
        c.Method("ApplyShadow", &Self::ApplyShadow);
        c.VirtualMethod("ModifyMesh", static_cast<void (Self::*)(VertexHelper*)>(&Self::ModifyMesh));
    }
};

class Outline : public Shadow
{
public:
    using Shadow::ModifyMesh;
    void ModifyMesh(VertexHelper* vh) override;
    QORVAX_CLASS(Outline, Shadow, "TovraEngine.UI.dll", "TovraEngine.UI", "Outline")
    {
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Effects/Outline"));
        c.VirtualMethod("ModifyMesh", static_cast<void (Outline::*)(VertexHelper*)>(&Outline::ModifyMesh));
    }
};

class PositionAsUV1 : public BaseMeshEffect
{
public:
    using BaseMeshEffect::ModifyMesh;
    void ModifyMesh(VertexHelper* vh) override;
    QORVAX_CLASS(PositionAsUV1, BaseMeshEffect, "TovraEngine.UI.dll", "TovraEngine.UI", "PositionAsUV1")
    {
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Effects/Position As UV1"));
        c.VirtualMethod("ModifyMesh", static_cast<void (PositionAsUV1::*)(VertexHelper*)>(&PositionAsUV1::ModifyMesh));
    }
};

// Kept so that older scripts deriving from it still load; it does nothing.
class VertexEffectBase : public qorvax::Object
{
    QORVAX_CLASS(VertexEffectBase, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "VertexEffectBase")
    {
        c.Abstract();
        c.Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "Use BaseMeshEffect instead");
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Shadow);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::Outline);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::PositionAsUV1);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::VertexEffectBase);
