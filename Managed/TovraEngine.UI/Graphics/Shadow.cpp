#include "Managed/TovraEngine.UI/Graphics/Shadow.h"

#include <algorithm>

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"

namespace TovraEngine::UI
{
namespace
{
// The graphic's mesh as a triangle list from the pool; handed back after `rewrite` changed it.
template <class Rewrite> void RewriteTriangleStream(VertexHelper* vh, Rewrite&& rewrite)
{
    qorvax::List<UIVertex>* verts = ListRecyclePool<UIVertex>::Get();
    vh->GetUIVertexStream(verts);
    rewrite(verts);
    vh->Clear();
    vh->AddUIVertexTriangleStream(verts);
    ListRecyclePool<UIVertex>::Release(verts);
}

void ReserveAtLeast(qorvax::List<UIVertex>* verts, int32_t needed)
{
    if (verts->get_Capacity() < needed) verts->set_Capacity(needed);
}
} // namespace

void Shadow::ctor()
{
    m_EffectColor = Color{0, 0, 0, 0.5f};
    m_EffectDistance = Vector2{1, -1};
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value) return;
    m_EffectDistance = value;
    MarkGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicVerticesDirty();
}

void Shadow::ApplyShadowZeroAlloc(qorvax::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x,
                                  float y)
{
    ReserveAtLeast(verts, verts->get_Count() + end - start);
    for (int32_t i = start; i != end; ++i)
    {
        UIVertex vt = verts->get_Item(i);
        verts->Add(vt);
        const uint8_t originalAlpha = vt.color.a;
        vt.position.x += x;
        vt.position.y += y;
        vt.color = color;
        if (m_UseGraphicAlpha) vt.color.a = uint8_t(int32_t(color.a) * int32_t(originalAlpha) / 255);
        verts->set_Item(i, vt);
    }
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive()) return;
    RewriteTriangleStream(vh, [this](qorvax::List<UIVertex>* verts) {
        ApplyShadow(verts, Color32::FromColor(m_EffectColor), 0, verts->get_Count(), m_EffectDistance.x,
                    m_EffectDistance.y);
    });
}

// Four shifted copies, each pass over the range the previous one appended; the unshifted geometry
// ends up last.
void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive()) return;
    RewriteTriangleStream(vh, [this](qorvax::List<UIVertex>* verts) {
        const int32_t n = verts->get_Count();
        ReserveAtLeast(verts, 5 * n);
        const Color32 color = Color32::FromColor(m_EffectColor);
        const float dx = m_EffectDistance.x, dy = m_EffectDistance.y;
        const float shifts[4][2] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
        int32_t start = 0;
        for (const auto& shift : shifts)
        {
            const int32_t end = verts->get_Count();
            ApplyShadowZeroAlloc(verts, color, start, end, shift[0], shift[1]);
            start = end;
        }
    });
}

void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex vert{};
    for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(vert, i);
        vert.uv1 = Vector2{vert.position.x, vert.position.y};
        vh->SetUIVertex(vert, i);
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Shadow);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Outline);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::PositionAsUV1);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::VertexEffectBase);
