#pragma once
// The immediate-mode GUI's controls with explicit rectangles, its clip groups and windows, and the
// settings of the running pass. The native GUI drives labels, buttons, toggles and windows; the
// button grid and the texture arithmetic are computed here.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIContent.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
// Draws a window's contents; given the window's id.
class WindowFunction : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(WindowFunction, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "WindowFunction")
    {
        c.Sealed();
    }
};

class GUIClip : public qorvax::Object
{
public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();

    QORVAX_CLASS(GUIClip, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIClip")
    {
        c.Method("Push", &GUIClip::Push);
        c.Method("Pop", &GUIClip::Pop);
    }
};

class GUI : public qorvax::Object
{
public:
    static GUISkin* s_Skin;
    static int32_t s_FrameHint;
    static int32_t s_ToggleHint;
    static int32_t s_ButtonGridHint;
    static int32_t s_ClipGroupHint;

    static GUISkin* get_skin();
    // The skin a control draws with: without one (built-in resources that hold none) the control
    // raises the null-reference error a script would meet on the null skin.
    static GUISkin* RequireSkin();
    static void set_skin(GUISkin* value);
    static Color get_color();
    static void set_color(Color value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_changed(bool value);
    static void set_depth(int32_t value);
    static void set_tooltip(qorvax::String* value);

    static void Label(Rect rect, qorvax::String* text);
    static void LabelWithStyle(Rect rect, qorvax::String* text, GUIStyle* style);
    static void LabelContent(Rect rect, GUIContent* content, GUIStyle* style);
    static bool Button(Rect rect, qorvax::String* text);
    static bool ButtonContent(Rect rect, GUIContent* content, GUIStyle* style);
    static bool Toggle(Rect rect, bool value, GUIContent* content, GUIStyle* style);
    static void Frame(Rect rect, GUIContent* content, GUIStyle* style);

    static void DrawTexture(Rect rect, Texture* image);
    static void DrawTextureScaled(Rect rect, Texture* image, int32_t scaleMode);
    static void DrawTextureBlended(Rect rect, Texture* image, int32_t scaleMode, bool alphaBlend);
    // Repaint passes only; a scale mode other than 0 (stretch), 1 (crop) and 2 (fit) draws nothing.
    static void DrawTextureWithAspect(Rect rect, Texture* image, int32_t scaleMode, bool alphaBlend,
                                      float imageAspect);

    // The screen and texture-coordinate rectangles of a texture drawn into rect; false for an
    // unknown scale mode.
    static bool CalcTextureRects(Rect rect, int32_t scaleMode, float imageAspect, Rect& screen, Rect& source);
    static int32_t ButtonRow(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, GUIStyle* style);
    static int32_t ButtonGrid(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, int32_t columns,
                              GUIStyle* style);
    // The skin's styles named after the style with each suffix; a missing one falls back to the
    // middle style, and a missing middle style to the style itself.
    static void FindStyles(GUIStyle*& style, GUIStyle*& first, GUIStyle*& middle, GUIStyle*& last,
                           qorvax::String* firstSuffix, qorvax::String* middleSuffix, qorvax::String* lastSuffix);
    static int32_t DoButtonGrid(Rect rect, int32_t selected, qorvax::Array<GUIContent*>* contents, int32_t columns,
                                GUIStyle* style, GUIStyle* first, GUIStyle* middle, GUIStyle* last);
    static float CalcTotalHorizSpacing(int32_t columns, GUIStyle* first, GUIStyle* middle, GUIStyle* last);
    static qorvax::Array<Rect>* CalcMouseRects(Rect rect, int32_t count, int32_t columns, float cellWidth,
                                               float cellHeight, GUIStyle* style, GUIStyle* first, GUIStyle* middle,
                                               GUIStyle* last, bool addBorders);
    // The cell under the point, else with findNearest the nearest cell, else -1.
    static int32_t GetButtonGridMouseSelection(qorvax::Array<Rect>* cells, Vector2 point, bool findNearest);

    static void BeginClipGroup(Rect rect, GUIContent* content, GUIStyle* style);
    static void EndClipGroup();

    static Rect Window(int32_t id, Rect rect, WindowFunction* func, qorvax::String* text);
    // The engine's call for each window in each pass.
    static void CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                                   float height, GUIStyle* style);
    static void DragWindow(Rect rect);

    QORVAX_CLASS(GUI, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUI")
    {
        c.StaticField("s_Skin", &GUI::s_Skin, qorvax::kFieldPrivate);
        c.StaticField("s_FrameHint", &GUI::s_FrameHint, qorvax::kFieldPrivate);
        c.StaticField("s_ToggleHint", &GUI::s_ToggleHint, qorvax::kFieldPrivate);
        c.StaticField("s_ButtonGridHint", &GUI::s_ButtonGridHint, qorvax::kFieldPrivate);
        c.StaticField("s_ClipGroupHint", &GUI::s_ClipGroupHint, qorvax::kFieldPrivate);
        c.Property("skin", &GUI::get_skin, &GUI::set_skin);
        c.Property("color", &GUI::get_color, &GUI::set_color);
        c.Property("enabled", &GUI::get_enabled, &GUI::set_enabled);
        c.Method("set_changed", &GUI::set_changed);
        c.Method("set_depth", &GUI::set_depth);
        c.Method("set_tooltip", &GUI::set_tooltip);
        c.Method("Label", &GUI::Label);
        c.Method("Label", &GUI::LabelWithStyle);
        c.Method("Label", &GUI::LabelContent);
        c.Method("Button", &GUI::Button);
        c.Method("Button", &GUI::ButtonContent);
        c.Method("Toggle", &GUI::Toggle);
        c.Method("Frame", &GUI::Frame);
        c.Method("DrawTexture", &GUI::DrawTexture);
        c.Method("DrawTexture", &GUI::DrawTextureScaled);
        c.Method("DrawTexture", &GUI::DrawTextureBlended);
        c.Method("DrawTexture", &GUI::DrawTextureWithAspect);
        c.Method("CalcTextureRects", &GUI::CalcTextureRects);
        c.Method("ButtonRow", &GUI::ButtonRow);
        c.Method("ButtonGrid", &GUI::ButtonGrid);
        c.Method("FindStyles", &GUI::FindStyles);
        c.Method("DoButtonGrid", &GUI::DoButtonGrid);
        c.Method("CalcTotalHorizSpacing", &GUI::CalcTotalHorizSpacing);
        c.Method("CalcMouseRects", &GUI::CalcMouseRects);
        c.Method("GetButtonGridMouseSelection", &GUI::GetButtonGridMouseSelection);
        c.Method("BeginClipGroup", &GUI::BeginClipGroup);
        c.Method("EndClipGroup", &GUI::EndClipGroup);
        c.Method("Window", &GUI::Window);
        c.Method("CallWindowDelegate", &GUI::CallWindowDelegate);
        c.Method("DragWindow", &GUI::DragWindow);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::WindowFunction);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIClip);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUI);
