#include "Managed/TovraEngine.UI/Graphics/RawImage.h"

#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
void RawImage::ctor()
{
    m_UVRect.ctor(0, 0, 1, 1);
    MaskableGraphic::ctor();
    set_legacyMeshGeneration(false);
}

void RawImage::set_texture(Texture* value)
{
    if (TovraEngine::Object::op_Equality(m_Texture, value)) return;
    m_Texture = value;
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.get_x() == value.get_x() && m_UVRect.get_y() == value.get_y() &&
        m_UVRect.get_width() == value.get_width() && m_UVRect.get_height() == value.get_height())
        return;
    m_UVRect = value;
    MarkVerticesDirty();
}

Texture* RawImage::get_mainTexture()
{
    if (TovraEngine::Object::op_Inequality(m_Texture, nullptr)) return m_Texture;
    Material* own = get_material();
    if (TovraEngine::Object::op_Inequality(own, nullptr))
    {
        Texture* fromMaterial = own->get_mainTexture();
        if (TovraEngine::Object::op_Inequality(fromMaterial, nullptr)) return fromMaterial;
    }
    return s_WhiteTexture;
}

void RawImage::SnapToNativeSize()
{
    Texture* texture = get_mainTexture();
    if (TovraEngine::Object::op_Equality(texture, nullptr)) return;
    const float w = Mathf::Round(float(texture->get_width()) * m_UVRect.get_width());
    const float h = Mathf::Round(float(texture->get_height()) * m_UVRect.get_height());
    RectTransform* rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    vh->Clear();
    if (TovraEngine::Object::op_Equality(get_mainTexture(), nullptr)) return;
    const Rect r = PixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y(), x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    const Color32 colour = Color32::FromColor(get_color());
    const float ux = m_UVRect.get_x(), uy = m_UVRect.get_y();
    const float uw = m_UVRect.get_width(), uh = m_UVRect.get_height();
    vh->AddVert(Vector3{x0, y0, 0}, colour, Vector2{ux, uy});
    vh->AddVert(Vector3{x0, y1, 0}, colour, Vector2{ux, uy + uh});
    vh->AddVert(Vector3{x1, y1, 0}, colour, Vector2{ux + uw, uy + uh});
    vh->AddVert(Vector3{x1, y0, 0}, colour, Vector2{ux + uw, uy});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::RawImage);
