#pragma once
// A fixed-size font of known metrics for the text tests: lines 12 high, ascent 8, and every
// character from `first` to `last` with the same glyph quad and advance (its texture rectangle
// moves with the character code). The caller deletes the font.
#include "Runtime/Math/Rect.h"

namespace TextRenderingPrivate
{
class Font;
}
namespace TovraEngine
{
class Font;
}

namespace ui_tests
{
TextRenderingPrivate::Font* NewFixedSizeFont(int size, int first, int last, const Rectf& quad, float advance);
// The font as scripts see it.
TovraEngine::Font* ManagedFont(TextRenderingPrivate::Font* font);
} // namespace ui_tests
