#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Textures/Texture.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;
using TextRenderingPrivate::TextMeshSettings;

namespace
{
constexpr int kImageLeft = GUIStyle::kImageLeft, kImageAbove = GUIStyle::kImageAbove,
              kImageOnly = GUIStyle::kImageOnly, kTextOnly = GUIStyle::kTextOnly;
constexpr float kWordWrapMinWidth = 32.0f;
constexpr float kMeasureHeight = 1000.0f;
int s_DefaultFontID = 0;

bool HasBackground(const GUIStyleState& state)
{
    return state.GetBackground() != nullptr;
}

Texture* ContentImage(const GUIContent& content)
{
    return PPtr<Texture>(content.image).Resolve();
}

Vector2f ImageSize(const Texture* image)
{
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                            : Vector2f(0, 0);
}

float Round(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

Texture* GUIStyleState::GetBackground() const
{
    return PPtr<Texture>(m_Background.GetInstanceID()).Resolve();
}

const GUIStyleState& GUIStyle::ChooseState(const IMGUIState& state, bool hover, bool active, bool on,
                                           bool keyboardFocus) const
{
    const bool enabled = state.onGUIState.enabled != 0;
    const int base = on ? kOnNormal : kNormal;
    const GUIStyleState& hoverState = m_States[base + (kHover - kNormal)];
    const GUIStyleState& focusedState = m_States[base + (kFocused - kNormal)];
    const GUIStyleState& activeState = m_States[base + (kActive - kNormal)];
    const GUIStyleState* candidate = nullptr;
    if (hover && HasBackground(hoverState)) candidate = &hoverState;
    if (keyboardFocus)
    {
        if (HasBackground(focusedState))
            candidate = &focusedState;
        else if (HasBackground(hoverState))
            candidate = &hoverState;
    }
    if (hover && active && HasBackground(activeState)) candidate = &activeState;
    if (!on)
    {
        if (!enabled) candidate = &m_States[kNormal];
    }
    else if (!enabled || candidate == nullptr || !HasBackground(*candidate))
        candidate = &m_States[kOnNormal];
    return candidate != nullptr && HasBackground(*candidate) ? *candidate : m_States[kNormal];
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = PPtr<Font>(m_Font.GetInstanceID()).Resolve()) return own;
    if (Font* fallback = PPtr<Font>(s_DefaultFontID).Resolve()) return fallback;
    return GetBuiltinGUIFont();
}

float GUIStyle::GetLineHeight() const
{
    const Font* font = GetCurrentFont();
    if (font == nullptr) return 0.0f;
    if (m_FontSize != 0 && font->GetFontSize() != 0)
        return float(std::min(m_FontSize, int(Font::kMaxFontSize))) * font->GetLineSpacing() /
               float(font->GetFontSize());
    return font->GetLineSpacing();
}

Rectf GUIStyle::GetPaddedRect(const Rectf& rect) const
{
    const RectOffset& padding = m_Insets[kPadding];
    return Rectf(rect.x + float(padding.left), rect.y + float(padding.top),
                 rect.width - float(padding.GetHorizontal()), rect.height - float(padding.GetVertical()));
}

namespace
{
// The generator of the style's text settings, or null without a text module.
TextMeshGenerator* RequestText(const GUIStyle& style, const IMGUIState& state, const UTF16String& text,
                               float wrapWidth, ColorRGBA32 color)
{
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    if (module == nullptr) return nullptr;
    TextMeshSettings settings;
    settings.text = text;
    settings.font = style.GetCurrentFont();
    settings.anchor = style.m_Alignment;
    settings.alignment = 3;
    settings.wrapWidth = wrapWidth;
    settings.tabSize = 16.0f;
    settings.lineSpacing = 1.0f;
    settings.richText = style.m_RichText;
    settings.pixelCorrect = true;
    settings.color = color;
    settings.pixelScale = state.pixelsPerPoint;
    settings.fontSize = style.m_FontSize;
    settings.fontStyle = style.m_FontStyle;
    return &module->GetTextMeshGenerator(settings);
}

// The text laid out for the rectangle: wrapped to its width less the image beside it.
TextMeshGenerator* RequestTextInRect(const GUIStyle& style, const IMGUIState& state, const Rectf& rect,
                                     const GUIContent& content, ColorRGBA32 color)
{
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == kImageOnly) return nullptr;
        wrapWidth = rect.width;
        if (style.m_ImagePosition == kImageLeft)
            if (const Texture* image = ContentImage(content))
            {
                const Vector2f size = ImageSize(image);
                const float scale =
                    std::clamp(std::min(rect.height / size.y, rect.width / size.x), 0.0f, 1.0f);
                wrapWidth -= Round(size.x * scale);
            }
    }
    return RequestText(style, state, content.text, wrapWidth, color);
}
} // namespace

TextMeshGenerator* GUIStyle::GetDrawingGenerator(const IMGUIState& state, const Rectf& rect,
                                                 const GUIContent& content, ColorRGBA32 color) const
{
    return RequestTextInRect(*this, state, GetPaddedRect(rect), content, color);
}

TextMeshGenerator* GUIStyle::GetMeasuringGenerator(const IMGUIState& state, const Rectf& rect,
                                                   const GUIContent& content) const
{
    const IMGUIOnGUIState& gui = state.onGUIState;
    ColorRGBAf color = gui.contentColor * gui.color * m_States[kNormal].m_TextColor;
    if (!gui.enabled) color.a *= 0.5f;
    return RequestTextInRect(*this, state, GetPaddedRect(rect), content, ColorRGBA32(color));
}

void GUIStyle::CalcMinMaxWidth(const IMGUIState& state, const GUIContent& content, float& minWidth,
                               float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    if (GetTextRenderingModule() != nullptr)
    {
        const TextMeshGenerator* generator =
            RequestText(*this, state, content.text, 0.0f, ColorRGBA32(255, 255, 255, 255));
        const float width = generator->GetTextWidth();
        maxWidth = width;
        minWidth = m_WordWrap ? std::min(width, kWordWrapMinWidth) : width;
    }
    if (const Texture* image = ContentImage(content))
    {
        const float imageWidth = ImageSize(image).x;
        switch (m_ImagePosition)
        {
        case kImageLeft:
            minWidth += imageWidth;
            maxWidth += imageWidth;
            break;
        case kImageAbove:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case kImageOnly:
            minWidth = maxWidth = imageWidth;
            break;
        default:
            break;
        }
    }
    const float padding = float(m_Insets[kPadding].GetHorizontal());
    minWidth += padding;
    maxWidth += padding;
}

float GUIStyle::CalcHeight(const IMGUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f) return m_FixedHeight;
    const float imageHeight = ImageSize(ContentImage(content)).y;
    const TextMeshGenerator* generator =
        GetMeasuringGenerator(state, Rectf(0, 0, width, kMeasureHeight), content);
    const float textHeight = generator != nullptr ? generator->GetTextHeight() : 0.0f;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(imageHeight, textHeight);
        break;
    case kImageAbove:
        height = imageHeight + textHeight;
        break;
    case kImageOnly:
        height = imageHeight;
        break;
    case kTextOnly:
        height = textHeight;
        break;
    default:
        break;
    }
    return height + float(m_Insets[kPadding].GetVertical());
}

Vector2f GUIStyle::CalcSize(const IMGUIState& state, const GUIContent& content) const
{
    return CalcSizeWithConstraints(state, content, Vector2f(0, 0));
}

Vector2f GUIStyle::CalcSizeWithConstraints(const IMGUIState& state, const GUIContent& content,
                                           Vector2f maxSize) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f) return Vector2f(m_FixedWidth, m_FixedHeight);
    const bool hasText = content.text.length() > 0;
    Vector2f text(0, 0);
    if (hasText && m_ImagePosition != kImageOnly)
        if (const TextMeshGenerator* generator = GetMeasuringGenerator(state, Rectf(0, 0, 0, 0), content))
            text = Vector2f(generator->GetTextWidth(), generator->GetTextHeight());
    const Texture* image = m_ImagePosition != kTextOnly ? ContentImage(content) : nullptr;
    Vector2f imageSize = ImageSize(image);
    const float maxWidth = maxSize.x, maxHeight = maxSize.y;

    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
    case kImageLeft:
        if (imageSize.x > 0 && maxHeight > 0 && maxHeight < imageSize.y)
        {
            const float scaledWidth = imageSize.x * maxHeight / imageSize.y;
            // A tighter width limit cuts the width alone; the height stays the image's own.
            if (maxWidth > 0 && maxWidth - text.x < scaledWidth)
                imageSize.x = maxWidth - text.x;
            else
                imageSize = Vector2f(scaledWidth, maxHeight);
        }
        size = Vector2f(text.x + imageSize.x, std::max(imageSize.y, text.y));
        break;
    case kImageAbove:
        if (imageSize.y > 0 && maxHeight > 0 && maxHeight < imageSize.y + text.y)
        {
            const float imageHeight = maxHeight - text.y;
            const float scaledWidth = imageSize.x * imageHeight / imageSize.y;
            if (maxWidth > 0 && maxWidth < scaledWidth)
                imageSize.x = maxWidth;
            else
                imageSize = Vector2f(scaledWidth, imageHeight);
        }
        size = Vector2f(std::max(text.x, imageSize.x), text.y + imageSize.y);
        break;
    case kImageOnly:
        size = imageSize;
        break;
    case kTextOnly:
        size = text;
        break;
    default:
        break;
    }
    if (m_ImagePosition != kImageOnly && !hasText && image == nullptr) size.y = GetLineHeight();
    const RectOffset& padding = m_Insets[kPadding];
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : size.x + float(padding.GetHorizontal()),
                    m_FixedHeight != 0.0f ? m_FixedHeight : size.y + float(padding.GetVertical()));
}

int GUIStyle::GetCharactersThatFit(const UTF16String& text, float width) const
{
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    Font* font = GetCurrentFont();
    if (module == nullptr || font == nullptr) return 0;
    return module->CountCharactersInWidth(*font, text, width - float(m_Insets[kPadding].GetHorizontal()),
                                          m_FontSize, m_FontStyle);
}

Vector2f GUIStyle::GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect,
                                          const GUIContent& content, int index) const
{
    const TextMeshGenerator* generator = GetMeasuringGenerator(state, rect, content);
    if (generator == nullptr) return Vector2f(0, 0);
    const Vector2f position =
        GetTextRenderingModule()->GetCursorPosition(*generator, GetPaddedRect(rect), index);
    return position + m_ContentOffset + m_ClipOffset;
}

int GUIStyle::GetCursorStringIndex(const IMGUIState& state, const Rectf& rect, const GUIContent& content,
                                   const Vector2f& point) const
{
    const TextMeshGenerator* generator = GetMeasuringGenerator(state, rect, content);
    if (generator == nullptr) return 0;
    return GetTextRenderingModule()->GetCursorIndex(*generator, GetPaddedRect(rect),
                                                    point - (m_ContentOffset + m_ClipOffset));
}

GUIContentLayout CalcGUIContentLayout(const Rectf& padded, Vector2f& imageSize, const Vector2f& textSize,
                                      int alignment, int imagePosition, const Vector2f& contentOffset)
{
    static const float kHorizontal[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float kVertical[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float scale = 1.0f;
    if (iw > 0) switch (imagePosition)
        {
        case kImageLeft:
            scale = std::clamp(std::min(padded.height / ih, (padded.width - tw) / iw), 0.0f, 1.0f);
            break;
        case kImageAbove:
            scale = std::clamp(std::min(padded.width / iw, (padded.height - th) / ih), 0.0f, 1.0f);
            break;
        case kImageOnly:
            scale = std::min(std::min(padded.height / ih, padded.width / iw), 1.0f);
            break;
        default:
            break;
        }
    if (imagePosition == kImageLeft || imagePosition == kImageAbove || imagePosition == kImageOnly)
        imageSize = Vector2f(Round(iw * scale), Round(ih * scale));
    const float siw = imageSize.x, sih = imageSize.y;

    GUIContentLayout layout;
    Vector2f& content = layout.contentSize;
    switch (imagePosition)
    {
    case kImageLeft:
        content = Vector2f(siw + tw, std::max(sih, th));
        break;
    case kImageAbove:
        content = Vector2f(std::max(siw, tw), th + sih);
        break;
    case kImageOnly:
        content = Vector2f(siw, sih);
        break;
    case kTextOnly:
        content = Vector2f(tw, th);
        break;
    default:
        break;
    }
    const bool aligned = alignment >= 0 && alignment < 9;
    const float hf = aligned ? kHorizontal[alignment] : 0.0f, vf = aligned ? kVertical[alignment] : 0.0f;
    const float x = Round(contentOffset.x + padded.x + hf * (padded.width - content.x));
    const float y = Round(contentOffset.y + padded.y + vf * (padded.height - content.y));

    auto place = [](Rectf& out, const Rectf& rect)
    {
        if (rect.width > 0) out = rect;
    };
    switch (imagePosition)
    {
    case kImageLeft:
        place(layout.imageRect, Rectf(x, y + (content.y - sih) / 2, siw, sih));
        place(layout.textRect, Rectf(siw > 0 ? x + siw + 1 : x, y + (content.y - th) / 2, tw, th));
        break;
    case kImageAbove:
        place(layout.imageRect, Rectf(Round(x + (content.x - siw) / 2), y, siw, sih));
        place(layout.textRect, Rectf(Round(x + (content.x - tw) / 2), y + sih, tw, th));
        break;
    case kImageOnly:
        place(layout.imageRect, Rectf(Round(x + (content.x - siw) / 2), y, siw, sih));
        break;
    case kTextOnly:
        place(layout.textRect, Rectf(x, y, tw, th));
        break;
    default:
        break;
    }
    return layout;
}

void SetGUIDefaultFont(int fontInstanceID)
{
    s_DefaultFontID = fontInstanceID;
}

int GetGUIDefaultFont()
{
    return s_DefaultFontID;
}

Font* GetBuiltinGUIFont()
{
    static int s_Builtin = 0;
    if (Font* kept = PPtr<Font>(s_Builtin).Resolve()) return kept;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Font* font = resources != nullptr && resources->GetResourceInstanceID(Font::kClassID, "Arial.ttf") != 0
                     ? resources->GetResource<Font>("Arial.ttf")
                     : nullptr;
    s_Builtin = font != nullptr ? font->GetInstanceID() : 0;
    if (font == nullptr)
        WriteLogMessage("Couldn't load default font or font material!", 0, "", 320, kLogModeLog, 0);
    return font;
}
