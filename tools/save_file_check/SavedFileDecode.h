#pragma once
// The game's saved files decoded with code of its own, independent of the game's readers: a
// 7-bit-group length, that many bytes of padded Base64, which decode to a second length and the
// UTF-8 text of one text-data object, then, for a section that stores more, the bytes after it.
// Values are given back in a plain form: texts quoted with their escapes, numbers and keywords as
// they stand, lists in brackets. Throws std::runtime_error naming what does not decode.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace saved_file
{
struct SavedEntry
{
    std::string key, value;
};
struct SavedFile
{
    std::vector<SavedEntry> entries; // in their stored order
    std::string tail;                // the bytes after the object text
};

struct Bytes
{
    std::string data;
    size_t at = 0;

    size_t Left() const { return data.size() - at; }
    // A 7-bit-group length: low groups first, the high bit saying another follows (five at most).
    size_t Length()
    {
        size_t length = 0;
        for (int group = 0; group < 5; ++group)
        {
            if (at >= data.size()) throw std::runtime_error("the length prefix breaks off");
            const uint8_t b = uint8_t(data[at++]);
            length |= size_t(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) return length;
        }
        throw std::runtime_error("the length prefix runs past five groups");
    }
    std::string Take(size_t count)
    {
        if (count > Left())
            throw std::runtime_error("a text of " + std::to_string(count) + " bytes has only " +
                                     std::to_string(Left()) + " left");
        std::string taken = data.substr(at, count);
        at += count;
        return taken;
    }
};

inline int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

inline std::string FromBase64(const std::string& text)
{
    if (text.size() % 4 != 0) throw std::runtime_error("the Base64 text is not whole quads");
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        uint32_t quad = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j)
        {
            const char c = text[i + j];
            if (c == '=' && i + 4 == text.size() && j >= 2)
            {
                ++padding;
                quad <<= 6;
                continue;
            }
            const int value = Sextet(c);
            if (value < 0 || padding > 0)
                throw std::runtime_error("the Base64 text holds a character outside its alphabet");
            quad = quad << 6 | uint32_t(value);
        }
        out += char(quad >> 16);
        if (padding < 2) out += char(quad >> 8 & 0xFF);
        if (padding < 1) out += char(quad & 0xFF);
    }
    return out;
}

class ObjectText
{
public:
    explicit ObjectText(const std::string& text) : m_Text(text) {}

    std::vector<SavedEntry> Entries()
    {
        Expect('{');
        std::vector<SavedEntry> entries;
        if (Peek() == '}')
        {
            ++m_At;
            return entries;
        }
        for (;;)
        {
            const std::string key = Quoted();
            Expect(':');
            entries.push_back({key.substr(1, key.size() - 2), Value()});
            const char next = Next();
            if (next == '}') break;
            if (next != ',')
                throw std::runtime_error(std::string("expected ',' or '}' in the object, found '") + next +
                                         "'");
        }
        if (m_At != m_Text.size()) throw std::runtime_error("characters after the object");
        return entries;
    }

private:
    char Peek()
    {
        if (m_At >= m_Text.size()) throw std::runtime_error("the object text breaks off");
        return m_Text[m_At];
    }
    char Next()
    {
        const char c = Peek();
        ++m_At;
        return c;
    }
    void Expect(char c)
    {
        if (Next() != c) throw std::runtime_error(std::string("expected '") + c + "' in the object text");
    }
    std::string Quoted()
    {
        std::string text(1, Next());
        if (text[0] != '"') throw std::runtime_error("expected a quoted text");
        for (;;)
        {
            const char c = Next();
            text += c;
            if (c == '\\')
                text += Next();
            else if (c == '"')
                return text;
        }
    }
    std::string Value()
    {
        const char c = Peek();
        if (c == '"') return Quoted();
        if (c == '[')
        {
            ++m_At;
            std::string list = "[";
            while (Peek() != ']')
            {
                if (list.size() > 1)
                {
                    Expect(',');
                    list += ',';
                }
                list += Value();
            }
            ++m_At;
            return list + "]";
        }
        std::string word;
        while (m_At < m_Text.size() && std::string(",]}").find(m_Text[m_At]) == std::string::npos)
            word += m_Text[m_At++];
        if (word.empty()) throw std::runtime_error("an empty value");
        return word;
    }

    const std::string& m_Text;
    size_t m_At = 0;
};

inline SavedFile DecodeSavedFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot be opened");
    Bytes outer{std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
    const std::string base64 = outer.Take(outer.Length());
    if (outer.Left() != 0)
        throw std::runtime_error(std::to_string(outer.Left()) + " bytes after the Base64 text");
    Bytes payload{FromBase64(base64)};
    const std::string text = payload.Take(payload.Length());
    SavedFile saved{ObjectText(text).Entries(), payload.Take(payload.Left())};
    return saved;
}
} // namespace saved_file
