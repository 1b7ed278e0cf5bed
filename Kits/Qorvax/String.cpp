#include "Kits/Qorvax/String.h"

#include "Kits/Qorvax/Core.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Heap.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qorvax
{

void ClassTraits<String>::Describe(ClassBuilder<String>& c)
{
    c.SetParent(ClassOf<Object>());
    c.Sealed();
    c.Field("m_stringLength", &String::m_Length, kFieldPrivate);
    c.Field("m_firstChar", &String::m_FirstChar, kFieldPrivate);
}

int32_t StringHash(const String* text);

bool String::Equals(Object* other)
{
    return other && other->GetClass() == GetClass() && View() == static_cast<String*>(other)->View();
}

int32_t String::GetHashCode()
{
    return StringHash(this);
}

namespace
{
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using LiteralTable = std::unordered_map<std::string, String*, TextHash, std::equal_to<>>;
} // namespace

String* StringLiteral(std::string_view utf8)
{
    // Each thread looks in its own table first: the shared one is locked only for a text new to
    // the thread.
    thread_local LiteralTable seen;
    if (const auto found = seen.find(utf8); found != seen.end())
        return found->second;
    // Made outside the lock: an allocation may wait for a collection, which waits for every
    // thread, one blocked on this lock too.
    String* made = StringNewLength(utf8.data(), utf8.size());
    String* literal;
    {
        static std::mutex mutex;
        static LiteralTable literals;
        std::lock_guard<std::mutex> lock(mutex);
        const auto [entry, added] = literals.try_emplace(std::string(utf8), made);
        if (added)
            GCHandleNew(made);
        literal = entry->second;
    }
    seen.emplace(std::string(utf8), literal);
    return literal;
}

std::string String::ToUTF8() const
{
    return Utf16ToUtf8(View());
}

String* StringAllocate(int32_t length)
{
    if (length < 0)
        RaiseArgumentOutOfRange("length");
    size_t size = kStringCharsOffset + (size_t(length) + 1) * sizeof(char16_t);
    auto* text = static_cast<String*>(ObjectNewSized(ClassOf<String>(), size));
    text->m_Length = length;
    return text;
}

String* StringNew(std::u16string_view chars)
{
    String* text = StringAllocate(static_cast<int32_t>(chars.size()));
    if (!chars.empty())
        std::memcpy(text->GetMutableChars(), chars.data(), chars.size() * sizeof(char16_t));
    return text;
}

String* StringNew(const char* utf8)
{
    return utf8 ? StringNewLength(utf8, std::strlen(utf8)) : nullptr;
}

namespace
{
// Decodes UTF-8, handing each UTF-16 unit to `emit`; malformed bytes become U+FFFD.
template <class Emit>
void DecodeUtf8(std::string_view text, Emit&& emit)
{
    size_t i = 0;
    while (i < text.size())
    {
        auto b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        size_t extra;
        if (b < 0x80)
        {
            c = b;
            extra = 0;
        }
        else if ((b & 0xE0) == 0xC0)
        {
            c = b & 0x1F;
            extra = 1;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            c = b & 0x0F;
            extra = 2;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            c = b & 0x07;
            extra = 3;
        }
        else
        {
            emit(u'\xFFFD');
            ++i;
            continue;
        }
        if (extra && i + extra >= text.size())
        {
            emit(u'\xFFFD');
            break;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k)
        {
            auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok)
        {
            emit(u'\xFFFD');
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000)
        {
            c -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (c >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            emit(static_cast<char16_t>(c));
    }
}


// Whole words at a time, the last one overlapping the one before: no byte-by-byte loop even for
// short text.
bool IsAscii(const char* bytes, size_t count)
{
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    uint64_t seen = 0;
    if (count >= 8)
    {
        uint64_t word = 0;
        for (size_t i = 0; i + 8 <= count; i += 8)
        {
            std::memcpy(&word, bytes + i, 8);
            seen |= word;
        }
        std::memcpy(&word, bytes + count - 8, 8);
        seen |= word;
    }
    else if (count >= 4)
    {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + count - 4, 4);
        seen = first | last;
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            seen |= static_cast<unsigned char>(bytes[i]);
    }
    return (seen & kHighBits) == 0;
}
} // namespace

String* StringNewLength(const char* utf8, size_t byteCount)
{
    // Plain ASCII (nearly every engine text) widens straight into the new string; other text is
    // measured first and then decoded into it, so no copy of a long text lies in between.
    const std::string_view bytes(utf8, byteCount);
    const bool ascii = IsAscii(utf8, byteCount);
    size_t units = byteCount;
    if (!ascii)
    {
        units = 0;
        DecodeUtf8(bytes, [&units](char16_t) { ++units; });
    }
    if (units > size_t(INT32_MAX))
        RaiseArgumentOutOfRange("length");
    String* text = StringAllocate(static_cast<int32_t>(units));
    char16_t* chars = text->GetMutableChars();
    if (ascii)
        for (size_t i = 0; i < byteCount; ++i)
            chars[i] = static_cast<unsigned char>(utf8[i]);
    else
        DecodeUtf8(bytes, [&chars](char16_t unit) { *chars++ = unit; });
    return text;
}

std::string StringToUTF8(const String* text)
{
    return text ? text->ToUTF8() : std::string();
}

int32_t StringLength(const String* text)
{
    return text ? text->GetLength() : 0;
}

const char16_t* StringChars(const String* text)
{
    return text ? text->GetChars() : u"";
}

bool StringEquals(const String* a, const String* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->View() == b->View();
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    DecodeUtf8(text, [&out](char16_t unit) { out += unit; });
    return out;
}

} // namespace qorvax
