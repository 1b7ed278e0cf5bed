#include "Runtime/Core/UTF8.h"

static const uint16_t kReplacementCharacter = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot start one.
static int SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // stray continuation byte, or an over-long two-byte lead
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

static bool IsWellFormed(const uint8_t* s, int length)
{
    for (int i = 1; i < length; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return false;
    // Over-long three- and four-byte forms.
    if (s[0] == 0xE0 && s[1] < 0xA0)
        return false;
    if (s[0] == 0xF0 && s[1] < 0x90)
        return false;
    return true;
}

bool Utf8ToUtf16(const char* utf8, size_t byteCount, uint16_t* out, int* outCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
    const uint8_t* const end = s + byteCount;
    int count = 0;
    while (s < end)
    {
        const int length = SequenceLength(*s);
        if (length == 0)
        {
            *outCount = 0;
            return false;
        }
        if (end - s < length)
            break;
        if (!IsWellFormed(s, length))
        {
            *outCount = 0;
            return false;
        }
        uint32_t c;
        switch (length)
        {
        case 1: c = s[0]; break;
        case 2: c = (uint32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F); break;
        case 3: c = (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F); break;
        default:
            c = (uint32_t(s[0] & 0x07) << 18) | (uint32_t(s[1] & 0x3F) << 12) | (uint32_t(s[2] & 0x3F) << 6) |
                (s[3] & 0x3F);
            break;
        }
        s += length;
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        out[count++] = c > 0xFFFF || surrogate ? kReplacementCharacter : uint16_t(c);
    }
    *outCount = count;
    return true;
}
