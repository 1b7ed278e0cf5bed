// The caret object laid over the text, and the caret or selection quads it draws.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

#include <algorithm>
#include <cmath>

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine.UI/Graphics/VertexHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Screen.h"

namespace TovraEngine::UI
{
namespace
{
bool PlacementDiffers(Vector3 a, Vector3 b)
{
    return Vector3::SqrMagnitude(a - b) >= 9.9999994e-11f;
}

bool PlacementDiffers(Vector2 a, Vector2 b)
{
    return Vector2::SqrMagnitude(a - b) >= 9.9999994e-11f;
}

UIVertex CaretVertex(Color32 colour)
{
    UIVertex vertex{};
    vertex.normal = VertexHelper::kDefaultNormal;
    vertex.tangent = VertexHelper::kDefaultTangent;
    vertex.color = colour;
    return vertex;
}

Color32 ToColor32(Color colour)
{
    auto channel = [](float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return Color32{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}
} // namespace

void InputField::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::LateBeforeRender) RebuildCaretMesh();
}

void InputField::SyncCaretRect()
{
    if (Object::op_Equality(m_TextView, nullptr) || Object::op_Equality(m_CaretRect, nullptr)) return;
    RectTransform* text = m_TextView->get_rectTransform();
    RectTransform* caret = m_CaretRect;
    const bool differs =
        PlacementDiffers(caret->get_localPosition(), text->get_localPosition()) ||
        Quaternion::Dot(caret->get_localRotation(), text->get_localRotation()) <= 0.999999f ||
        PlacementDiffers(caret->get_localScale(), text->get_localScale()) ||
        PlacementDiffers(caret->get_anchorMin(), text->get_anchorMin()) ||
        PlacementDiffers(caret->get_anchorMax(), text->get_anchorMax()) ||
        PlacementDiffers(caret->get_anchoredPosition(), text->get_anchoredPosition()) ||
        PlacementDiffers(caret->get_sizeDelta(), text->get_sizeDelta()) ||
        PlacementDiffers(caret->get_pivot(), text->get_pivot());
    if (!differs) return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

// With the device's own text box shown, the field draws no caret.
void InputField::RebuildCaretMesh()
{
    if (!get_hideMobileInput()) return;
    if (Object::op_Equality(m_CaretRenderer, nullptr) && Object::op_Inequality(m_TextView, nullptr))
    {
        qorvax::String* name = qorvax::StringConcat(get_gameObject()->get_name(), qorvax::StringNew(kCaretObjectSuffix));
        auto* caret = qorvax::New<GameObject>(name);
        caret->set_hideFlags(HideFlags::DontSave);
        m_CaretRect = caret->AddComponent<RectTransform>();
        m_CaretRect->SetParent(m_TextView->get_transform()->get_parent(), true);
        m_CaretRect->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        m_CaretRenderer = caret->AddComponent<CanvasRenderer>();
        m_CaretRenderer->SetMaterial(Graphic::DefaultGraphicMaterial(), Graphic::s_WhiteTexture);
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        SyncCaretRect();
    }
    if (Object::op_Equality(m_CaretRenderer, nullptr)) return;
    if (Object::op_Equality(m_CaretMesh, nullptr)) m_CaretMesh = qorvax::New<Mesh>();
    FillCaretMesh(m_CaretMesh);
    m_CaretRenderer->SetMesh(m_CaretMesh);
}

void InputField::FillCaretMesh(Mesh* mesh)
{
    auto* helper = qorvax::New<VertexHelper>();
    if (get_isFocused() && Object::op_Inequality(m_TextView, nullptr))
    {
        const Rect r = m_TextView->get_rectTransform()->get_rect();
        const Vector2 pivot = Text::AnchorPivot(m_TextView->get_alignment());
        const Vector2 reference{Mathf::Lerp(r.get_xMin(), r.get_xMax(), pivot.x),
                                Mathf::Lerp(r.get_yMin(), r.get_yMax(), pivot.y)};
        Vector2 offset = m_TextView->AdjustPointToPixels(reference) - reference +
                         Vector2{r.get_width() * pivot.x, r.get_height() * pivot.y};
        offset.x -= std::floor(0.5f + offset.x);
        offset.y -= std::floor(0.5f + offset.y);
        if (!HasSelection())
            BuildCaretQuad(helper, offset);
        else
            BuildSelectionQuads(helper, offset);
    }
    helper->FillMesh(mesh);
    helper->Dispose();
}

void InputField::BuildCaretQuad(VertexHelper* helper, Vector2 offset)
{
    if (!m_CaretVisible) return;
    if (m_CaretVertices == nullptr)
    {
        m_CaretVertices = qorvax::NewArray<UIVertex>(4);
        for (int32_t i = 0; i < 4; ++i) (*m_CaretVertices)[i] = CaretVertex(Color32{255, 255, 255, 255});
    }
    TextGenerator* generator = m_TextView->RenderGenerator();
    if (generator == nullptr || generator->get_lineCount() == 0) return;
    const float width = float(m_CaretWidth);
    const int32_t index = std::max(0, get_anchorWithComposition() - m_DrawStart);
    const float pixelsPerUnit = m_TextView->PixelsPerUnit();
    qorvax::List<UICharInfo>* characters = generator->get_characters();
    float x = index < characters->get_Count() ? characters->get_Item(index).position.x / pixelsPerUnit : 0;
    x = std::min(x, m_TextView->get_rectTransform()->get_rect().get_xMax());
    const UILineInfo line = generator->get_lines()->get_Item(LineOfChar(index, generator));
    const float y = line.top / pixelsPerUnit;
    const float height = float(line.height) / pixelsPerUnit;
    const Vector2 corners[4] = {{x, y - height}, {x + width, y - height}, {x + width, y}, {x, y}};
    const Color32 colour = ToColor32(get_caretColor());
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = (*m_CaretVertices)[i];
        vertex.color = colour;
        vertex.position = Vector3{corners[i].x + offset.x, corners[i].y + offset.y, 0};
    }
    helper->AddUIVertexQuad(m_CaretVertices);
    Input::set_compositionCursorPos(Vector2{x, float(Screen::get_height()) - y});
}

void InputField::BuildSelectionQuads(VertexHelper* helper, Vector2 offset)
{
    int32_t start = std::max(0, get_anchorWithComposition() - m_DrawStart);
    int32_t end = std::max(0, get_focusWithComposition() - m_DrawStart);
    if (start > end) std::swap(start, end);
    end -= 1;
    TextGenerator* generator = m_TextView->RenderGenerator();
    if (generator->get_lineCount() == 0) return;
    const float pixelsPerUnit = m_TextView->PixelsPerUnit();
    const Rect r = m_TextView->get_rectTransform()->get_rect();
    qorvax::List<UICharInfo>* characters = generator->get_characters();
    qorvax::List<UILineInfo>* lines = generator->get_lines();
    const int32_t visible = std::min(generator->get_visibleCharacterCount(), characters->get_Count());
    int32_t line = LineOfChar(start, generator);
    int32_t lineEnd = LineEndIndex(generator, line);
    UIVertex vertex = CaretVertex(ToColor32(m_SelectionColor));
    for (int32_t c = start; c <= end && c < visible; ++c)
    {
        if (c != lineEnd && c != end) continue;
        const UILineInfo info = lines->get_Item(std::min(line, generator->get_lineCount() - 1));
        const float left = characters->get_Item(std::min(start, visible - 1)).position.x / pixelsPerUnit;
        const float top = info.top / pixelsPerUnit;
        const UICharInfo last = characters->get_Item(c);
        float right = (last.position.x + last.advance) / pixelsPerUnit;
        const float bottom = top - float(info.height) / pixelsPerUnit;
        if (right > r.get_xMax() || right < r.get_xMin()) right = r.get_xMax();
        const int32_t first = helper->get_currentVertCount();
        const Vector2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (const Vector2& corner : corners)
        {
            vertex.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0};
            helper->AddVert(vertex);
        }
        helper->AddTriangle(first, first + 1, first + 2);
        helper->AddTriangle(first + 2, first + 3, first);
        start = c + 1;
        ++line;
        lineEnd = LineEndIndex(generator, line);
    }
}
} // namespace TovraEngine::UI
