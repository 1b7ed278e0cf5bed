#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "Runtime/Math/ParseColor.h"
#include "Runtime/TextRendering/TextFormat.h"

namespace
{
enum RichTextTag
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kRichTextTagCount
};

const char* const kRichTextTagNames[kRichTextTagCount] = {"b",    "i", "color", "size",  "material",
                                                          "quad", "x", "y",     "width", "height"};
// Image attributes only: as tags they make the markup invalid.
const int kRichTextTagFlags[kRichTextTagCount] = {
    kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatImage, 0, 0, 0, 0};

UInt16 FoldTagLetter(UInt16 c)
{
    return c >= 'A' && c <= 'Z' ? UInt16(c + ('a' - 'A')) : c;
}

// Length of the tag name at position, or 0; the name must leave a character after it.
int MatchTagName(const UInt16* text, int position, int length, int tag)
{
    const char* name = kRichTextTagNames[tag];
    int i = 0;
    for (; name[i] != '\0'; ++i)
        if (position + i >= length || FoldTagLetter(text[position + i]) != UInt16(name[i]))
            return 0;
    return position + i < length ? i : 0;
}

int FindTagCharacter(const UInt16* text, int from, int length, UInt16 c)
{
    while (from < length && text[from] != c)
        ++from;
    return from;
}

// Values are ASCII: each unit gives its low byte.
std::string AsciiValue(const UInt16* text, int from, int to)
{
    std::string value;
    value.reserve(size_t(std::max(0, to - from)));
    for (int i = from; i < to; ++i)
        value.push_back(char(text[i] & 0xFF));
    return value;
}

void StripQuotes(std::string& value)
{
    if (value.size() > 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
}

int ParseInteger(const std::string& value)
{
    const long parsed = std::strtol(value.c_str(), nullptr, 10);
    return int(std::clamp<long>(parsed, INT_MIN, INT_MAX));
}

void ApplyTagValue(int tag, std::string value, FormatChange& change)
{
    StripQuotes(value);
    if (tag == kTagColor)
        ParseColor(value.c_str(), value.size(), change.color);
    else if (tag == kTagSize)
        change.size = ParseInteger(value);
    else if (tag == kTagMaterial)
        change.material = ParseInteger(value);
}

// The attributes of an image, between its name and end.
void ParseImageAttributes(const UInt16* text, int position, int end, FormatChange& change)
{
    while (position < end)
    {
        int tag = 0, nameLength = 0;
        for (; tag < kRichTextTagCount; ++tag)
        {
            nameLength = MatchTagName(text, position, end, tag);
            if (nameLength != 0 && text[position + nameLength] == '=')
                break;
        }
        if (tag == kRichTextTagCount)
        {
            ++position;
            continue;
        }
        const int valueStart = position + nameLength + 1;
        int valueEnd = valueStart;
        while (valueEnd < end && text[valueEnd] != ' ')
            ++valueEnd;
        if (tag == kTagColor || tag == kTagSize || tag == kTagMaterial)
        {
            ApplyTagValue(tag, AsciiValue(text, valueStart, valueEnd), change);
            change.flags |= kRichTextTagFlags[tag];
        }
        else if (tag >= kTagX)
        {
            const std::string value = AsciiValue(text, valueStart, end);
            char* parsedEnd = nullptr;
            const float number = std::strtof(value.c_str(), &parsedEnd);
            float* fields[] = {&change.imageRect.x, &change.imageRect.y, &change.imageRect.width,
                               &change.imageRect.height};
            if (parsedEnd != value.c_str())
                *fields[tag - kTagX] = number;
        }
        else
        {
            // "b", "i" and "quad" take no attribute value.
            valueEnd = valueStart;
        }
        position = valueEnd;
    }
}

// Reads the tag at the "<" at position into change; returns the index just past it, or
// position when no tag starts there.
int ParseTag(const UInt16* text, int position, int length, FormatChange& change)
{
    int nameStart = position + 1;
    const bool closing = nameStart < length && text[nameStart] == '/';
    if (closing)
        ++nameStart;
    int tag = 0, nameLength = 0;
    for (; tag < kRichTextTagCount; ++tag)
    {
        nameLength = MatchTagName(text, nameStart, length, tag);
        if (nameLength == 0)
            continue;
        const UInt16 next = text[nameStart + nameLength];
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && tag == kTagQuad))
            break;
    }
    if (tag == kRichTextTagCount)
        return position;

    const int nameEnd = nameStart + nameLength;
    const int close = FindTagCharacter(text, nameEnd, length, '>');
    const int end = std::min(close + 1, length);
    change = FormatChange();
    change.start = position;
    change.length = end - position;
    change.flags = kRichTextTagFlags[tag] | (closing || tag >= kTagX ? kFormatClosing : 0);
    if (closing || tag >= kTagX)
        return end;

    if ((tag == kTagBold || tag == kTagItalic) && text[nameEnd] == '=')
    {
        // The tag ends before "="; the rest is text.
        change.length = nameEnd - position;
        return nameEnd;
    }
    if (tag == kTagQuad)
        ParseImageAttributes(text, nameEnd, close, change);
    else if (text[nameEnd] == '=')
        ApplyTagValue(tag, AsciiValue(text, nameEnd + 1, close), change);
    return end;
}

bool FormatChangesBalance(const FormatChanges& changes)
{
    dynamic_array<int> open(kMemTempAlloc);
    for (const FormatChange& change : changes)
    {
        if (!(change.flags & kFormatClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}
} // namespace

FormatChanges ParseRichTextTags(const UInt16* text, int length)
{
    FormatChanges changes(kMemTempAlloc);
    for (int position = 0; position < length;)
    {
        FormatChange change;
        const int next = text[position] == '<' && position + 1 < length ? ParseTag(text, position, length, change) : position;
        if (next == position)
        {
            ++position;
            continue;
        }
        changes.push_back(change);
        if (change.flags & kFormatImage)
        {
            FormatChange closing;
            closing.start = change.start;
            closing.length = 0;
            closing.flags = change.flags | kFormatClosing;
            changes.push_back(closing);
        }
        position = next;
    }
    if (!FormatChangesBalance(changes))
        changes.clear();
    return changes;
}
