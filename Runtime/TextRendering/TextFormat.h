#pragma once
// What rich-text tags change: one record per tag, in text order, and the format states that the
// layout and the font's character requests keep on a stack while they walk the text.
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializationTypes.h"

enum FormatChangeFlags
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatImage = 32,
    // Set on the record of a closing tag, beside the bit of the tag it closes.
    kFormatClosing = 0x8000,
};

struct FormatChange
{
    // Index of the tag's "<" and the characters it covers, "<" to ">" inclusive.
    int start = 0;
    int length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    // Texture coordinates of an inline image: its lower left corner and size.
    Rectf imageRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    int flags = 0;
};
typedef dynamic_array<FormatChange> FormatChanges;

struct TextFormat
{
    int style = 0;
    ColorRGBA32 color;
    int size = 0;
    int material = 0;
};
typedef dynamic_array<TextFormat> TextFormatStack;

// A closing record pops the top state (the bottom one stays); an opening record pushes a copy of
// the top with the changes its flags name.
void ApplyFormatChange(TextFormatStack& stack, const FormatChange& change);

// The records of the text's tags; none when the markup is malformed or unbalanced, so that the
// text shows as written.
FormatChanges ParseRichTextTags(const UInt16* text, int length);
