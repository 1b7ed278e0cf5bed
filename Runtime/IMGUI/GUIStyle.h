#pragma once
#include <string>

#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/TransferQueries.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PersistentReference.h"

class IMGUIState;
class UTF16String;
class Texture;
struct GUIContent;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
} // namespace TextRenderingPrivate

// The references a style keeps, by instance ID, under the type names their assets are stored with.
struct GUIStyleTextureReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
};
struct GUIStyleFontReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Font>"; }
};

// How a style draws in one state: its background and its text colour.
struct GUIStyleState
{
    GUIStyleTextureReference m_Background;
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }

    // The background when it resolves to a loaded texture; a state without one is never drawn.
    Texture* GetBackground() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// How one kind of control looks. A new style has the defaults below; copies copy every field.
struct GUIStyle
{
    enum StateIndex
    {
        kNormal,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused,
        kStateCount
    };
    enum ImagePosition
    {
        kImageLeft,
        kImageAbove,
        kImageOnly,
        kTextOnly
    };
    enum InsetIndex
    {
        kBorder,
        kMargin,
        kPadding,
        kOverflow,
        kInsetCount
    };

    std::string m_Name;
    GUIStyleState m_States[kStateCount];
    RectOffset m_Insets[kInsetCount];
    GUIStyleFontReference m_Font;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset; // not stored
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }

    // Everything below reads the GUI's colours, enabled flag and pixels per point from the display
    // state given. Sizes fall back to 0 without a font, a text module or an image.

    // Only states with a background are chosen; normal is the answer otherwise.
    const GUIStyleState& ChooseState(const IMGUIState& state, bool hover, bool active, bool on,
                                     bool keyboardFocus) const;
    // Own font when it resolves, else the GUI default font, else the built-in one; may be null.
    TextRenderingPrivate::Font* GetCurrentFont() const;
    float GetLineHeight() const;
    Rectf GetPaddedRect(const Rectf& rect) const;

    Vector2f CalcSize(const IMGUIState& state, const GUIContent& content) const;
    // A limit of 0 is no limit.
    Vector2f CalcSizeWithConstraints(const IMGUIState& state, const GUIContent& content, Vector2f maxSize) const;
    float CalcHeight(const IMGUIState& state, const GUIContent& content, float width) const;
    // Without a text module the values passed in stay (before the image and padding are added).
    void CalcMinMaxWidth(const IMGUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    int GetCharactersThatFit(const UTF16String& text, float width) const;

    // The laid-out text of the content inside rect's padded rectangle; null for no text to show.
    TextRenderingPrivate::TextMeshGenerator* GetDrawingGenerator(const IMGUIState& state, const Rectf& rect,
                                                                 const GUIContent& content, ColorRGBA32 color) const;
    TextRenderingPrivate::TextMeshGenerator* GetMeasuringGenerator(const IMGUIState& state, const Rectf& rect,
                                                                   const GUIContent& content) const;
    Vector2f GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect, const GUIContent& content,
                                    int index) const;
    int GetCursorStringIndex(const IMGUIState& state, const Rectf& rect, const GUIContent& content,
                             const Vector2f& point) const;

    // Drawing, on repaints: background with its nine-slice border, then text and image; each is
    // skipped when missing. The rectangle's corners are rounded to pixels.
    void Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on,
              bool keyboardFocus) const;
    // Hover, active and keyboard focus as the control's identifier has them.
    void DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                        bool on) const;
    // A text field: with keyboard focus also the cursor and the selection between first and last,
    // or the composition underline of an input method. The rectangle's size is rounded to pixels.
    void DrawWithTextSelection(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool hover,
                               bool active, bool on, bool keyboardFocus, bool drawAsComposition, int first,
                               int last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContent& content, int position,
                    const ColorRGBAf& cursorColor) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        static const char* const kInsetNames[kInsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
        transfer.TransferString(m_Name, "m_Name");
        TransferAlign(transfer);
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(m_States[i], kStateNames[i]);
        for (int i = 0; i < kInsetCount; ++i)
            transfer.Transfer(m_Insets[i], kInsetNames[i]);
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        TransferAlign(transfer);
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        TransferAlign(transfer);
    }
};

// Where image and text go inside the padded rectangle. The image size is scaled to fit and written
// back; rectangles of zero width stay empty. Answers the content size.
struct GUIContentLayout
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f contentSize;
};
GUIContentLayout CalcGUIContentLayout(const Rectf& padded, Vector2f& imageSize, const Vector2f& textSize,
                                      int alignment, int imagePosition, const Vector2f& contentOffset);

// The font of styles without one of their own (the skin's font); 0 for none.
void SetGUIDefaultFont(int fontInstanceID);
int GetGUIDefaultFont();
// The built-in "Arial.ttf", looked up again whenever the kept one is gone; null, with
// "Couldn't load default font or font material!", when it cannot be had.
TextRenderingPrivate::Font* GetBuiltinGUIFont();
