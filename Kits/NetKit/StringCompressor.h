#pragma once
// Strings on a bit stream: a 16-bit length, then the bytes. Neither side ever handles more than
// kMaxCompressedStringLength bytes.
#include <cstdint>
#include <string>

#include "Kits/NetKit/BitStream.h"

namespace netkit
{

enum
{
    kMaxCompressedStringLength = 4096
};

class StringCompressor
{
public:
    // Writes at most `maxCharacters` bytes of the text (never more than the kit's limit) and
    // answers how many were written.
    static uint32_t EncodeString(const char* text, size_t length, uint32_t maxCharacters, BitStream& output);
    static uint32_t EncodeString(const std::string& text, uint32_t maxCharacters, BitStream& output)
    {
        return EncodeString(text.data(), text.size(), maxCharacters, output);
    }
    // False, with the stream's read position and `text` unchanged, when the length is missing,
    // passes `maxCharacters` or the kit's limit, or promises more bytes than the stream holds.
    static bool DecodeString(std::string& text, uint32_t maxCharacters, BitStream& input);
};

} // namespace netkit
