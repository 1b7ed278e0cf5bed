#include "Runtime/Networking/NetworkViewID.h"

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Core/StringUtility.h"

namespace
{
// Field widths of the four forms.
const uint32_t kShortScenePrefixBits = 4;
const uint32_t kShortSceneNumberBits = 10;
const uint32_t kLongScenePrefixBits = 15;
const uint32_t kLongSceneNumberBits = 14;
const uint32_t kShortAllocatedNumberBits = 14;
const uint32_t kLongAllocatedNumberBits = 29;
const uint32_t kShortFormBits = 16;
// Unread bits a long form needs after its first two; the 64-bit size is read, never written.
const uint32_t kLongFormRestBits = 30;
const uint32_t kHugeFormRestBits = 62;

bool Fits(uint32_t value, uint32_t bits)
{
    return value < (uint32_t(1) << bits);
}

// A field of `bits` bits travels as the value's bytes from the least significant one: whole bytes
// as 8 bits, then the low bits of the next, each most significant bit first.
void WriteField(netkit::BitStream& stream, uint32_t value, uint32_t bits)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBits(bytes, bits, true);
}

uint32_t ReadField(netkit::BitStream& stream, uint32_t bits)
{
    uint8_t bytes[4] = {};
    stream.ReadBits(bytes, bits, true);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
} // namespace

std::string NetworkViewID::ToString() const
{
    if (m_Type == kSceneViewID) return FormatString("SceneID: %u Level Prefix: %u", m_ID, levelPrefix);
    return FormatString("AllocatedID: %u", m_ID);
}

bool NetworkViewID::IsEncodable() const
{
    if (IsSceneID()) return Fits(m_ID, kLongSceneNumberBits) && Fits(levelPrefix, kLongScenePrefixBits);
    return Fits(m_ID, kLongAllocatedNumberBits);
}

bool NetworkViewID::Write(netkit::BitStream& stream) const
{
    if (!IsEncodable()) return false;
    if (IsSceneID())
    {
        if (Fits(m_ID, kShortSceneNumberBits) && Fits(levelPrefix, kShortScenePrefixBits))
        {
            stream.Write0();
            stream.Write0();
            WriteField(stream, levelPrefix, kShortScenePrefixBits);
            WriteField(stream, m_ID, kShortSceneNumberBits);
            return true;
        }
        stream.Write1();
        stream.Write0();
        stream.Write0();
        WriteField(stream, levelPrefix, kLongScenePrefixBits);
        WriteField(stream, m_ID, kLongSceneNumberBits);
        return true;
    }
    if (Fits(m_ID, kShortAllocatedNumberBits))
    {
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, kShortAllocatedNumberBits);
        return true;
    }
    stream.Write1();
    stream.Write0();
    stream.Write1();
    WriteField(stream, m_ID, kLongAllocatedNumberBits);
    return true;
}

bool NetworkViewID::Read(netkit::BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < kShortFormBits) return false;
    const uint32_t start = stream.GetReadOffset();
    bool first = false, second = false;
    stream.ReadBit(first);
    stream.ReadBit(second);
    if (!first)
    {
        // 16 bits; the second bit tells the type.
        if (second)
            *this = NetworkViewID(0, ReadField(stream, kShortAllocatedNumberBits), kAllocatedViewID);
        else
        {
            const uint32_t prefix = ReadField(stream, kShortScenePrefixBits);
            *this = NetworkViewID(prefix, ReadField(stream, kShortSceneNumberBits), kSceneViewID);
        }
        return true;
    }
    const uint32_t needed = second ? kHugeFormRestBits : kLongFormRestBits;
    if (stream.GetNumberOfUnreadBits() < needed)
    {
        stream.SetReadOffset(start);
        return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    if (second)
    {
        // No writer makes the 64-bit size: it names no number.
        *this = NetworkViewID(0, 0, allocated ? kAllocatedViewID : kSceneViewID);
        return true;
    }
    if (allocated)
        *this = NetworkViewID(0, ReadField(stream, kLongAllocatedNumberBits), kAllocatedViewID);
    else
    {
        const uint32_t prefix = ReadField(stream, kLongScenePrefixBits);
        *this = NetworkViewID(prefix, ReadField(stream, kLongSceneNumberBits), kSceneViewID);
    }
    return true;
}

void StampLoadedSceneViewID(NetworkViewID& id, int awakeMode, uint32_t levelPrefix)
{
    if ((awakeMode & 1) != 0 && id.IsSceneID()) id.levelPrefix = levelPrefix;
}
