#include "Runtime/TextRendering/TextFormat.h"

#include "Runtime/TextRendering/FontTypes.h"

void ApplyFormatChange(TextFormatStack& stack, const FormatChange& change)
{
    if (change.flags & kFormatClosing)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormat format = stack.back();
    if (change.flags & kFormatBold)
        format.style |= kFontStyleBold;
    if (change.flags & kFormatItalic)
        format.style |= kFontStyleItalic;
    if (change.flags & kFormatColor)
        format.color = change.color;
    if (change.flags & kFormatSize)
        format.size = change.size;
    if (change.flags & kFormatMaterial)
        format.material = change.material;
    stack.push_back(format);
}
