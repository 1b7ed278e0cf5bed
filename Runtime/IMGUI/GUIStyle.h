#pragma once
#include <string>

#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/TransferQueries.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PersistentReference.h"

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
