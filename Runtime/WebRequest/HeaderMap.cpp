#include "Runtime/WebRequest/HeaderMap.h"

#include <cctype>
#include <cstring>

#include "Runtime/Core/Log.h"

namespace
{
unsigned char FoldASCII(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldASCII(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldASCII(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void HeaderMap::Set(const std::string& name, const std::string& value)
{
    auto found = m_Entries.find(name);
    if (found != m_Entries.end())
        found->second = value;
    else
        m_Entries.emplace(name, value);
}

const std::string* HeaderMap::Find(const std::string& name) const
{
    auto found = m_Entries.find(name);
    return found != m_Entries.end() ? &found->second : nullptr;
}

void ParseHeaderText(HeaderMap& map, const char* text)
{
    if (text == nullptr) return;
    size_t n = strnlen(text, kMaxHeaderTextLength + 1);
    if (n > kMaxHeaderTextLength)
    {
        WarningString("Response header text is longer than 256 KiB; the rest is ignored");
        n = kMaxHeaderTextLength;
    }
    size_t position = 0;
    while (position < n && IsSpace(text[position]))
        ++position;
    if (position == n) return;

    position = 0;
    for (;;)
    {
        while (position < n && IsLineBreak(text[position]))
            ++position;
        if (position == n) return;
        size_t colon = position;
        while (colon < n && text[colon] != ':' && !IsLineBreak(text[colon]))
            ++colon;
        if (colon == n) return;
        if (text[colon] != ':')
        {
            position = colon;
            continue;
        }
        size_t lineEnd = colon + 1;
        while (lineEnd < n && !IsLineBreak(text[lineEnd]))
            ++lineEnd;
        size_t valueStart = colon + 1;
        while (valueStart < lineEnd && IsSpace(text[valueStart]))
            ++valueStart;
        const std::string name(text + position, colon - position);
        if (map.size() >= kMaxHeaderEntries && map.Find(name) == nullptr)
        {
            WarningString("Response headers hold more than 1024 names; the rest are ignored");
            return;
        }
        map.Set(name, std::string(text + valueStart, lineEnd - valueStart));
        position = lineEnd;
    }
}

std::string FormatHeaderText(const HeaderMap& map)
{
    std::string text;
    for (const auto& entry : map)
    {
        text += entry.first;
        text += ": ";
        text += entry.second;
        text += "\r\n";
    }
    return text;
}
