#include "Managed/TovraEngine/GUI.h"

#include <algorithm>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUILayoutCells.h"
#include "Managed/TovraEngine/GUIAutoLayout.h"
#include "Managed/TovraEngine/GUILayoutUtility.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Material.h"

namespace TovraEngine
{
GUISkin* GUI::s_Skin = nullptr;
int32_t GUI::s_FrameHint = 0;
int32_t GUI::s_ToggleHint = 0;
int32_t GUI::s_ButtonGridHint = 0;
int32_t GUI::s_ClipGroupHint = 0;

namespace
{
constexpr int32_t kGUIPress = 0;
constexpr int32_t kGUIRelease = 1;
constexpr int32_t kGUIDrag = 3;
constexpr int32_t kGUIRepaint = 7;
constexpr int32_t kGUILayout = 8;
constexpr int32_t kPassiveFocus = 0;
constexpr int32_t kKeyboardFocus = 2;

int32_t Hint(int32_t& slot, const char* name)
{
    if (slot == 0) slot = qorvax::StringNew(name)->GetHashCode();
    return slot;
}

int32_t EventType(int32_t controlID)
{
    return Event::get_current()->GetTypeForControl(controlID);
}

bool InRepaint()
{
    return Event::get_current()->get_type() == kGUIRepaint;
}

qorvax::String* Concat(qorvax::String* name, qorvax::String* suffix)
{
    return qorvax::StringNew(qorvax::StringToUTF8(name) + qorvax::StringToUTF8(suffix));
}

GUIStyle* StyleOrNull(qorvax::String* name)
{
    GUISkin* skin = GUI::get_skin();
    return skin != nullptr ? skin->FindStyle(name) : nullptr;
}

// The style of one grid cell: a single cell uses the given style, then first, middle ... last.
GUIStyle* CellStyle(int32_t index, int32_t count, GUIStyle* style, GUIStyle* first, GUIStyle* middle,
                    GUIStyle* last)
{
    if (count == 1) return style;
    if (index == 0) return first;
    if (index == count - 1) return last;
    return middle;
}

qorvax::Array<GUIContent*>* ContentsOrRaise(qorvax::Array<GUIContent*>* contents)
{
    if (contents == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    return contents;
}

bool IsSkinAlive(GUISkin* skin)
{
    return TovraEngine::Object::op_Implicit(skin);
}
} // namespace

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    static qorvax::InternalCall<void(Rect*, Vector2*, Vector2*, bool)> s_Call(
        "TovraEngine.GUIClip::INTERNAL_CALL_Push(TovraEngine.Rect&,TovraEngine.Vector2&,TovraEngine.Vector2&,"
        "System.Boolean)");
    s_Call(&screenRect, &scrollOffset, &renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.GUIClip::Pop()");
    s_Call();
}

GUISkin* GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    return s_Skin;
}

GUISkin* GUI::RequireSkin()
{
    GUISkin* skin = get_skin();
    if (skin == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    return skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIPass();
    if (!IsSkinAlive(value)) value = GUIUtility::GetDefaultSkin();
    s_Skin = value;
    if (value != nullptr) value->Activate();
}

Color GUI::get_color()
{
    static qorvax::InternalCall<void(Color*)> s_Call("TovraEngine.GUI::INTERNAL_get_color(TovraEngine.Color&)");
    Color value{};
    s_Call(&value);
    return value;
}

void GUI::set_color(Color value)
{
    static qorvax::InternalCall<void(Color*)> s_Call("TovraEngine.GUI::INTERNAL_set_color(TovraEngine.Color&)");
    s_Call(&value);
}

bool GUI::get_enabled()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.GUI::get_enabled()");
    return s_Call();
}

void GUI::set_enabled(bool value)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.GUI::set_enabled(System.Boolean)");
    s_Call(value);
}

void GUI::set_changed(bool value)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.GUI::set_changed(System.Boolean)");
    s_Call(value);
}

void GUI::set_depth(int32_t value)
{
    static qorvax::InternalCall<void(int32_t)> s_Call("TovraEngine.GUI::set_depth(System.Int32)");
    s_Call(value);
}

void GUI::set_tooltip(qorvax::String* value)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call("TovraEngine.GUI::Internal_SetTooltip(System.String)");
    s_Call(value);
}

void GUI::Label(Rect rect, qorvax::String* text)
{
    LabelContent(rect, GUIContent::Scratch(text), RequireSkin()->get_label());
}

void GUI::LabelWithStyle(Rect rect, qorvax::String* text, GUIStyle* style)
{
    LabelContent(rect, GUIContent::Scratch(text), style);
}

void GUI::LabelContent(Rect rect, GUIContent* content, GUIStyle* style)
{
    static qorvax::InternalCall<void(Rect*, GUIContent*, intptr_t)> s_Call(
        "TovraEngine.GUI::INTERNAL_CALL_DoLabel(TovraEngine.Rect&,TovraEngine.GUIContent,System.IntPtr)");
    GUIUtility::RequireGUIPass();
    if (style == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    s_Call(&rect, content, style->m_Ptr.value);
}

bool GUI::Button(Rect rect, qorvax::String* text)
{
    return ButtonContent(rect, GUIContent::Scratch(text), RequireSkin()->get_button());
}

bool GUI::ButtonContent(Rect rect, GUIContent* content, GUIStyle* style)
{
    static qorvax::InternalCall<bool(Rect*, GUIContent*, intptr_t)> s_Call(
        "TovraEngine.GUI::INTERNAL_CALL_DoButton(TovraEngine.Rect&,TovraEngine.GUIContent,System.IntPtr)");
    GUIUtility::RequireGUIPass();
    if (style == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    return s_Call(&rect, content, style->m_Ptr.value);
}

bool GUI::Toggle(Rect rect, bool value, GUIContent* content, GUIStyle* style)
{
    static qorvax::InternalCall<bool(Rect*, int32_t, bool, GUIContent*, intptr_t)> s_Call(
        "TovraEngine.GUI::INTERNAL_CALL_DoToggle(TovraEngine.Rect&,System.Int32,System.Boolean,"
        "TovraEngine.GUIContent,System.IntPtr)");
    GUIUtility::RequireGUIPass();
    if (style == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    const int32_t id = GUIUtility::GetControlIDForRect(Hint(s_ToggleHint, "Toggle"), kPassiveFocus, rect);
    return s_Call(&rect, id, value, content, style->m_Ptr.value);
}

void GUI::Frame(Rect rect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(Hint(s_FrameHint, "Frame"), kKeyboardFocus);
    if (InRepaint()) style->DrawForControl(rect, content, id);
}

void GUI::DrawTexture(Rect rect, Texture* image)
{
    DrawTextureWithAspect(rect, image, 0, true, 0.0f);
}

void GUI::DrawTextureScaled(Rect rect, Texture* image, int32_t scaleMode)
{
    DrawTextureWithAspect(rect, image, scaleMode, true, 0.0f);
}

void GUI::DrawTextureBlended(Rect rect, Texture* image, int32_t scaleMode, bool alphaBlend)
{
    DrawTextureWithAspect(rect, image, scaleMode, alphaBlend, 0.0f);
}

void GUI::DrawTextureWithAspect(Rect rect, Texture* image, int32_t scaleMode, bool alphaBlend, float imageAspect)
{
    static qorvax::InternalCall<Material*()> s_Blend("TovraEngine.GUI::get_blendMaterial()");
    static qorvax::InternalCall<Material*()> s_Blit("TovraEngine.GUI::get_blitMaterial()");
    GUIUtility::RequireGUIPass();
    if (!InRepaint()) return;
    if (!TovraEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning(qorvax::StringNew("GUI.DrawTexture: no texture to draw"));
        return;
    }
    if (imageAspect == 0.0f) imageAspect = float(image->get_width()) / float(image->get_height());
    InternalDrawTextureArguments arguments{};
    arguments.mat = alphaBlend ? s_Blend() : s_Blit();
    Rect screen{}, source{};
    if (!CalcTextureRects(rect, scaleMode, imageAspect, screen, source)) return;
    arguments.screenRect = screen;
    arguments.texture = image;
    arguments.sourceRect = source;
    arguments.color = Color32::FromColor(get_color());
    Graphics::DrawTexture(&arguments);
}

bool GUI::CalcTextureRects(Rect rect, int32_t scaleMode, float imageAspect, Rect& screen, Rect& source)
{
    const float destAspect = rect.get_width() / rect.get_height();
    source.ctor(0, 0, 1, 1);
    screen = rect;
    switch (scaleMode)
    {
    case 0:
        return true;
    case 1:
        if (imageAspect < destAspect)
        {
            const float s = imageAspect / destAspect;
            source.ctor(0, (1 - s) * 0.5f, 1, s);
        }
        else
        {
            const float s = destAspect / imageAspect;
            source.ctor(0.5f - s * 0.5f, 0, s, 1);
        }
        return true;
    case 2:
        if (destAspect <= imageAspect)
        {
            const float s = destAspect / imageAspect;
            screen.ctor(rect.get_x(), rect.get_y() + (1 - s) * rect.get_height() * 0.5f, rect.get_width(),
                        s * rect.get_height());
        }
        else
        {
            const float s = imageAspect / destAspect;
            screen.ctor(rect.get_x() + (1 - s) * rect.get_width() * 0.5f, rect.get_y(), s * rect.get_width(),
                        rect.get_height());
        }
        return true;
    default:
        return false;
    }
}

void GUI::FindStyles(GUIStyle*& style, GUIStyle*& first, GUIStyle*& middle, GUIStyle*& last,
                     qorvax::String* firstSuffix, qorvax::String* middleSuffix, qorvax::String* lastSuffix)
{
    if (style == nullptr) style = RequireSkin()->get_button();
    qorvax::String* name = style->get_name();
    middle = StyleOrNull(Concat(name, middleSuffix));
    if (middle == nullptr) middle = style;
    first = StyleOrNull(Concat(name, firstSuffix));
    if (first == nullptr) first = middle;
    last = StyleOrNull(Concat(name, lastSuffix));
    if (last == nullptr) last = middle;
}

int32_t GUI::ButtonRow(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, GUIStyle* style)
{
    GUIStyle *first = nullptr, *middle = nullptr, *last = nullptr;
    FindStyles(style, first, middle, last, qorvax::StringNew("left"), qorvax::StringNew("mid"),
               qorvax::StringNew("right"));
    return DoButtonGrid(rect, selected, contents, ContentsOrRaise(contents)->Length(), style, first, middle, last);
}

int32_t GUI::ButtonGrid(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, int32_t columns,
                        GUIStyle* style)
{
    if (style == nullptr) style = RequireSkin()->get_button();
    return DoButtonGrid(rect, selected, contents, columns, style, style, style, style);
}

float GUI::CalcTotalHorizSpacing(int32_t columns, GUIStyle* first, GUIStyle* middle, GUIStyle* last)
{
    if (columns < 2) return 0;
    if (columns == 2) return float(std::max(first->get_margin()->get_right(), last->get_margin()->get_left()));
    const int32_t middleGap = std::max(middle->get_margin()->get_right(), middle->get_margin()->get_left());
    return float(std::max(first->get_margin()->get_right(), middle->get_margin()->get_left()) +
                 middleGap * (columns - 3) +
                 std::max(middle->get_margin()->get_right(), last->get_margin()->get_left()));
}

qorvax::Array<Rect>* GUI::CalcMouseRects(Rect rect, int32_t count, int32_t columns, float cellWidth,
                                         float cellHeight, GUIStyle* style, GUIStyle* first, GUIStyle* middle,
                                         GUIStyle* last, bool addBorders)
{
    auto* cells = qorvax::NewArray<Rect>(count);
    float x = rect.get_x(), y = rect.get_y();
    // Every horizontal gap uses the first style's right margin: the current style never advances.
    GUIStyle* current = count < 2 ? style : first;
    const float rowGap = float(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
    int32_t column = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect cell{};
        cell.ctor(x, y, cellWidth, cellHeight);
        if (addBorders) cell = current->get_margin()->Add(cell);
        const float left = Mathf::Round(cell.get_x());
        cell.set_width(Mathf::Round(cell.get_xMax()) - left);
        cell.set_x(left);
        (*cells)[i] = cell;
        GUIStyle* next = i == count - 2 ? last : middle;
        if (column + 1 < columns)
        {
            x += cellWidth + float(std::max(current->get_margin()->get_right(), next->get_margin()->get_left()));
            ++column;
        }
        else
        {
            column = 0;
            y += cellHeight + rowGap;
            x = rect.get_x();
        }
    }
    return cells;
}

int32_t GUI::GetButtonGridMouseSelection(qorvax::Array<Rect>* cells, Vector2 point, bool findNearest)
{
    const int32_t count = cells->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& cell = (*cells)[i];
        if (point.x >= cell.get_x() && point.x < cell.get_xMax() && point.y >= cell.get_y() &&
            point.y < cell.get_yMax())
            return i;
    }
    if (!findNearest || count == 0) return -1;
    float best = 10000000.0f;
    int32_t nearest = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& cell = (*cells)[i];
        const float nx = std::clamp(point.x, cell.get_x(), cell.get_xMax());
        const float ny = std::clamp(point.y, cell.get_y(), cell.get_yMax());
        const float distance = (point.x - nx) * (point.x - nx) + (point.y - ny) * (point.y - ny);
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int32_t GUI::DoButtonGrid(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, int32_t columns,
                          GUIStyle* style, GUIStyle* first, GUIStyle* middle, GUIStyle* last)
{
    GUIUtility::RequireGUIPass();
    const int32_t count = ContentsOrRaise(contents)->Length();
    if (count == 0) return selected;
    if (columns <= 0)
    {
        Debug::LogWarning(qorvax::StringNew("A button grid needs at least one column"));
        return selected;
    }
    const int32_t id = GUIUtility::GetControlIDForRect(Hint(s_ButtonGridHint, "ButtonGrid"), kPassiveFocus, rect);
    const int32_t rows = (count + columns - 1) / columns;
    const float hSpacing = CalcTotalHorizSpacing(columns, first, middle, last);
    const float vSpacing =
        float(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()) * (rows - 1));
    const float cellWidth =
        style->get_fixedWidth() != 0 ? style->get_fixedWidth() : (rect.get_width() - hSpacing) / float(columns);
    const float cellHeight =
        style->get_fixedHeight() != 0 ? style->get_fixedHeight() : (rect.get_height() - vSpacing) / float(rows);
    Event* current = Event::get_current();
    switch (EventType(id))
    {
    case kGUIPress:
        if (rect.Contains(current->get_mousePosition()) &&
            GetButtonGridMouseSelection(CalcMouseRects(rect, count, columns, cellWidth, cellHeight, style, first,
                                                       middle, last, false),
                                        current->get_mousePosition(), true) != -1)
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        break;
    case kGUIDrag:
        if (GUIUtility::get_hotControl() == id) current->Use();
        break;
    case kGUIRelease:
        if (GUIUtility::get_hotControl() == id)
        {
            GUIUtility::set_hotControl(0);
            current->Use();
            const int32_t cell = GetButtonGridMouseSelection(
                CalcMouseRects(rect, count, columns, cellWidth, cellHeight, style, first, middle, last, false),
                current->get_mousePosition(), true);
            set_changed(true);
            return cell;
        }
        break;
    case kGUIRepaint:
    {
        GUIClip::Push(rect, Vector2{0, 0}, Vector2{0, 0}, false);
        Rect local{};
        local.ctor(0, 0, rect.get_width(), rect.get_height());
        qorvax::Array<Rect>* cells =
            CalcMouseRects(local, count, columns, cellWidth, cellHeight, style, first, middle, last, false);
        const int32_t hot = GUIUtility::get_hotControl();
        const Vector2 mouse = current->get_mousePosition();
        const int32_t hover = GetButtonGridMouseSelection(cells, mouse, id == hot);
        if (local.Contains(mouse)) GUIUtility::set_mouseUsed(true);
        const bool enabled = get_enabled();
        auto isHover = [&](int32_t index)
        { return index == hover && (enabled || id == hot) && (id == hot || hot == 0); };
        for (int32_t i = 0; i < count; ++i)
            if (i != selected)
                CellStyle(i, count, style, first, middle, last)
                    ->DrawContent((*cells)[i], (*contents)[i], isHover(i), id == hot && enabled, false, false);
        if (selected >= 0 && selected < count)
            CellStyle(selected, count, style, first, middle, last)
                ->DrawContent((*cells)[selected], (*contents)[selected], isHover(selected), id == hot, true, false);
        if (hover >= 0) set_tooltip((*contents)[hover]->get_tooltip());
        GUIClip::Pop();
        break;
    }
    default:
        break;
    }
    return selected;
}

void GUI::BeginClipGroup(Rect rect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(Hint(s_ClipGroupHint, "ClipGroup"), kKeyboardFocus);
    if (content != GUIContent::get_none() || style != GUIStyle::get_none())
    {
        if (InRepaint())
            style->DrawForControl(rect, content, id);
        else if (rect.Contains(Event::get_current()->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIClip::Push(rect, Vector2{0, 0}, Vector2{0, 0}, false);
}

void GUI::EndClipGroup()
{
    GUIUtility::RequireGUIPass();
    GUIClip::Pop();
}

Rect GUI::Window(int32_t id, Rect rect, WindowFunction* func, qorvax::String* text)
{
    static qorvax::InternalCall<void(int32_t, Rect*, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*, bool, Rect*)>
        s_Call("TovraEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,TovraEngine.Rect&,"
               "TovraEngine.GUI/WindowFunction,TovraEngine.GUIContent,TovraEngine.GUIStyle,TovraEngine.GUISkin,"
               "System.Boolean,TovraEngine.Rect&)");
    GUIUtility::RequireGUIPass();
    GUISkin* skin = RequireSkin();
    Rect result{};
    s_Call(id, &rect, func, GUIContent::Scratch(text), skin->get_window(), skin, true, &result);
    return result;
}

void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    GUILayoutUtility::SelectStateForId(id, true);
    GUISkin* remembered = s_Skin;
    const bool layout = Event::get_current()->get_type() == kGUILayout;
    if (layout)
    {
        GUILayoutConstraints* constraints = nullptr;
        if (forceRect != 0)
        {
            constraints = qorvax::NewArray<GUILayoutConstraint*>(2);
            (*constraints)[0] = GUIAutoLayout::FixedWidth(width);
            (*constraints)[1] = GUIAutoLayout::FixedHeight(height);
        }
        GUILayoutUtility::BeginWindowFrame(id, style, constraints);
    }
    set_skin(skin);
    if (func == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    void* arguments[] = {&id};
    qorvax::DelegateInvoke(func, arguments);
    if (layout) GUILayoutUtility::LayoutAll();
    set_skin(remembered);
}

void GUI::DragWindow(Rect rect)
{
    static qorvax::InternalCall<void(Rect*)> s_Call("TovraEngine.GUI::INTERNAL_CALL_DragWindow(TovraEngine.Rect&)");
    s_Call(&rect);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::WindowFunction);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIClip);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUI);
