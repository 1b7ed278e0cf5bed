#include <algorithm>
#include <cmath>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIMaterials.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
constexpr uint32_t kTextChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

float PixelRound(float v)
{
    return std::floor(v + 0.5f);
}

bool Enabled(const IMGUIState& state)
{
    return state.onGUIState.enabled != 0;
}

ColorRGBAf HalvedWhenDisabled(const IMGUIState& state, ColorRGBAf color)
{
    if (!Enabled(state)) color.a *= 0.5f;
    return color;
}

void DrawTexture(const Rectf& rect, Texture* texture, const RectOffset& border, const ColorRGBAf& color)
{
    Material* material = GetGUIClipMaterial();
    if (texture == nullptr || material == nullptr) return;
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), border.left, border.right, border.top, border.bottom,
                   ColorRGBA32(color), material);
}

void DrawSolid(const Rectf& rect, const ColorRGBAf& color)
{
    DrawTexture(rect, GetWhiteTexture(), RectOffset(), color);
}

// The larger of the two origins, the extents cut to the nearer far edges and never below 0.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return Rectf(x, y, std::max(0.0f, std::min(a.GetXMax(), b.GetXMax()) - x),
                 std::max(0.0f, std::min(a.GetYMax(), b.GetYMax()) - y));
}

Rectf Moved(Rectf rect, const Vector2f& by)
{
    rect.x += by.x;
    rect.y += by.y;
    return rect;
}

void DrawText(const GUIStyle& style, const Rectf& rect, const TextMeshGenerator& generator)
{
    Material* material = GetGUIClipTextMaterial();
    PassRenderContext* context = GetPassRenderContext();
    Mesh* mesh = generator.GetMesh();
    if (material == nullptr || context == nullptr || mesh == nullptr || !HasGfxDevice()) return;
    // The text's colour is in its vertices.
    material->SetColor(ShaderPropertyID::GetID("_Color"), ColorRGBAf(1, 1, 1, 1));
    if (Font* font = style.GetCurrentFont())
        material->SetTexture(ShaderPropertyID::GetID("_MainTex"), font->GetTexture());

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix();
    const Vector2f offset = generator.GetAnchorOffset(rect);
    device.SetViewMatrix(Matrix4x4f::MakeTranslation(Vector3f(offset.x, offset.y, 0.0f)));
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, *context, subShader))
            DrawMeshFirstSubset(*channels, *mesh, kTextChannels);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void DrawBackground(const IMGUIState& state, const GUIStyle& style, const Rectf& rect,
                    const GUIStyleState& drawn)
{
    SetGUIClipTextureMatrix(state.clipStack.GetVisibleRect());
    Texture* background = drawn.GetBackground();
    if (background == nullptr) return;
    const IMGUIOnGUIState& gui = state.onGUIState;
    const RectOffset& overflow = style.m_Insets[GUIStyle::kOverflow];
    const Rectf grown(rect.x - float(overflow.left), rect.y - float(overflow.top),
                      rect.width + float(overflow.GetHorizontal()),
                      rect.height + float(overflow.GetVertical()));
    DrawTexture(grown, background, style.m_Insets[GUIStyle::kBorder],
                HalvedWhenDisabled(state, gui.color * gui.backgroundColor));
}

void DrawContent(const IMGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content,
                 const GUIStyleState& drawn)
{
    const IMGUIOnGUIState& gui = state.onGUIState;
    const ColorRGBAf imageTint = HalvedWhenDisabled(state, gui.color * gui.contentColor);
    const ColorRGBAf textColor = HalvedWhenDisabled(state, drawn.m_TextColor * gui.color * gui.contentColor);

    const TextMeshGenerator* generator =
        style.m_ImagePosition == GUIStyle::kImageOnly || content.text.length() == 0
            ? nullptr
            : style.GetDrawingGenerator(state, rect, content, ColorRGBA32(textColor));
    const Vector2f textSize = generator != nullptr
                                  ? Vector2f(generator->GetTextWidth(), generator->GetTextHeight())
                                  : Vector2f(0, 0);
    Texture* image =
        style.m_ImagePosition != GUIStyle::kTextOnly ? PPtr<Texture>(content.image).Resolve() : nullptr;
    Vector2f imageSize = image != nullptr
                             ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                             : Vector2f(0, 0);
    const Rectf padded = style.GetPaddedRect(rect);
    const GUIContentLayout layout = CalcGUIContentLayout(padded, imageSize, textSize, style.m_Alignment,
                                                         style.m_ImagePosition, style.m_ContentOffset);

    const Rectf& visible = state.clipStack.GetVisibleRect();
    const bool clipped = style.m_TextClipping != 0 &&
                         (layout.contentSize.x > padded.width || layout.contentSize.y > padded.height);
    if (clipped)
    {
        const Rectf clip = Intersect(Moved(padded, style.m_ContentOffset + style.m_ClipOffset), visible);
        if (clip.width == 0 || clip.height == 0) return;
        SetGUIClipTextureMatrix(clip);
    }
    else
        SetGUIClipTextureMatrix(visible);
    if (generator != nullptr && layout.textRect.width != 0) DrawText(style, layout.textRect, *generator);
    if (image != nullptr && layout.imageRect.width != 0)
        DrawTexture(layout.imageRect, image, RectOffset(), imageTint);
    if (clipped) SetGUIClipTextureMatrix(visible);
}

// Cursor, selection and composition underline of a text field, in the pixel rectangle's padded
// rectangle; their clip follows the style's text clipping.
class TextSelectionPainter
{
public:
    TextSelectionPainter(IMGUIState& state, const GUIStyle& style, const Rectf& rect,
                         const GUIContent& content)
        : m_State(state), m_Style(style), m_Rect(rect), m_Content(content),
          m_Padded(style.GetPaddedRect(rect)), m_LineHeight(style.GetLineHeight())
    {
        const Rectf& visible = state.clipStack.GetVisibleRect();
        m_Clipped = style.m_TextClipping != 0;
        SetGUIClipTextureMatrix(
            m_Clipped ? Moved(Intersect(m_Padded, visible), style.m_ContentOffset + style.m_ClipOffset)
                      : visible);
    }
    ~TextSelectionPainter()
    {
        if (m_Clipped) SetGUIClipTextureMatrix(m_State.clipStack.GetVisibleRect());
    }
    TextSelectionPainter(const TextSelectionPainter&) = delete;
    TextSelectionPainter& operator=(const TextSelectionPainter&) = delete;

    Vector2f Position(int index) const
    {
        return m_Style.GetCursorPixelPosition(m_State, m_Rect, m_Content, index) - m_Style.m_ClipOffset;
    }

    void Cursor(int index, const Rectf& border, const ColorRGBAf& color) const
    {
        Vector2f at = Position(index);
        if (index == m_Content.text.length() && at.x >= border.GetXMax()) at.x -= 1.0f;
        DrawSolid(Rectf(at.x, at.y, 1.0f, m_LineHeight), color * m_State.onGUIState.color);
    }

    void Selection(int first, int last, const ColorRGBAf& color) const
    {
        const ColorRGBAf tint = color * m_State.onGUIState.color;
        const Vector2f a = Position(std::min(first, last)), b = Position(std::max(first, last));
        const float L = m_LineHeight;
        if (a.y == b.y)
        {
            DrawSolid(Rectf(a.x, a.y, b.x - a.x + 1.0f, L), tint);
            return;
        }
        DrawSolid(Rectf(a.x, a.y, m_Padded.GetXMax() - a.x, L), tint);
        DrawSolid(Rectf(m_Padded.x, a.y + L, m_Padded.width, b.y - a.y - L), tint);
        if (b.x != m_Padded.x) DrawSolid(Rectf(m_Padded.x, b.y, b.x - m_Padded.x + 1.0f, L), tint);
    }

    void Underline(int first, int last, const ColorRGBAf& textColor) const
    {
        const IMGUIOnGUIState& gui = m_State.onGUIState;
        const ColorRGBAf tint = textColor * gui.color * gui.contentColor;
        const Vector2f a = Position(std::min(first, last)), b = Position(std::max(first, last));
        const float L = m_LineHeight, thickness = std::max(0.03f * L, 1.0f);
        float x = a.x, y = a.y;
        for (; y < b.y - 0.01f; y += std::ceil(L), x = m_Padded.x)
            DrawSolid(Rectf(x, y + 0.95f * L - thickness, m_Padded.GetXMax() - x + 1.0f, thickness), tint);
        DrawSolid(Rectf(x, y + 0.95f * L - thickness, b.x - x + 1.0f, thickness), tint);
    }

private:
    IMGUIState& m_State;
    const GUIStyle& m_Style;
    const Rectf& m_Rect;
    const GUIContent& m_Content;
    Rectf m_Padded;
    float m_LineHeight;
    bool m_Clipped = false;
};
} // namespace

void GUIStyle::Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool hover, bool active,
                    bool on, bool keyboardFocus) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x0 = PixelRound(rect.x), x1 = PixelRound(rect.x + width), y0 = PixelRound(rect.y),
                y1 = PixelRound(rect.y + height);
    // Only vertical culling: what lies to the side is still drawn and faded by the clip texture.
    const Rectf& visible = state.clipStack.GetVisibleRect();
    if (y1 < visible.y || y0 > visible.GetYMax()) return;
    const GUIStyleState& drawn =
        ChooseState(state, hover && state.GetShared().hoverAllowed, active, on, keyboardFocus);
    const Rectf pixels(x0, y0, x1 - x0, y1 - y0);
    DrawBackground(state, *this, pixels, drawn);
    DrawContent(state, *this, pixels, content, drawn);
}

void GUIStyle::DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                              bool on) const
{
    const int hot = state.GetShared().hotControl;
    const bool inside = rect.Contains(state.GetCurrentEvent().mousePosition);
    bool hover = false;
    if (inside && state.clipStack.IsMouseInside())
    {
        state.mouseUsed = 1;
        hover = hot == 0 || hot == controlID;
    }
    const bool enabled = Enabled(state);
    const bool active = enabled && hot == controlID && inside;
    const bool keyboardFocus =
        enabled && state.keyboardControl == controlID && state.onGUIState.showKeyboardFocus != 0;
    Draw(state, rect, content, hover, active, on, keyboardFocus);
}

void GUIStyle::DrawWithTextSelection(IMGUIState& state, const Rectf& rect, const GUIContent& content,
                                     bool hover, bool active, bool on, bool keyboardFocus,
                                     bool drawAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const Rectf pixels(PixelRound(rect.x), PixelRound(rect.y), PixelRound(width), PixelRound(height));
    const GUIStyleState& drawn = ChooseState(state, hover, active, on, keyboardFocus);
    DrawBackground(state, *this, pixels, drawn);
    if (keyboardFocus && Enabled(state))
    {
        const TextSelectionPainter painter(state, *this, pixels, content);
        if (drawAsComposition)
        {
            painter.Underline(first, last, drawn.m_TextColor);
            painter.Cursor(last, rect, cursorColor);
        }
        else if (first == last)
            painter.Cursor(first, rect, cursorColor);
        else
            painter.Selection(first, last, selectionColor);
    }
    DrawContent(state, *this, pixels, content, drawn);
}

void GUIStyle::DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContent& content, int position,
                          const ColorRGBAf& cursorColor) const
{
    if (!Enabled(state)) return;
    const Vector2f at = GetCursorPixelPosition(state, rect, content, position) - m_ClipOffset;
    DrawSolid(Rectf(at.x, at.y, 1.0f, GetLineHeight()), state.onGUIState.color * cursorColor);
}
