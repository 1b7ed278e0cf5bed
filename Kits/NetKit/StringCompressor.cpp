#include "Kits/NetKit/StringCompressor.h"

#include <algorithm>

namespace netkit
{

uint32_t StringCompressor::EncodeString(const char* text, size_t length, uint32_t maxCharacters,
                                        BitStream& output)
{
    const size_t limit = std::min<size_t>(maxCharacters, kMaxCompressedStringLength);
    const uint16_t written = uint16_t(text != nullptr ? std::min(length, limit) : 0);
    output.Write(written);
    if (written != 0) output.WriteBits(reinterpret_cast<const uint8_t*>(text), uint32_t(written) * 8, true);
    return written;
}

bool StringCompressor::DecodeString(std::string& text, uint32_t maxCharacters, BitStream& input)
{
    const uint32_t start = input.GetReadOffset();
    uint16_t length = 0;
    if (!input.Read(length)) return false;
    const uint32_t limit = std::min<uint32_t>(maxCharacters, kMaxCompressedStringLength);
    // Checked against what the stream holds before anything is allocated.
    if (length > limit || uint32_t(length) * 8 > input.GetNumberOfUnreadBits())
    {
        input.SetReadOffset(start);
        return false;
    }
    std::string decoded(length, '\0');
    if (length != 0) input.ReadBits(reinterpret_cast<uint8_t*>(decoded.data()), uint32_t(length) * 8, true);
    text.swap(decoded);
    return true;
}

} // namespace netkit
