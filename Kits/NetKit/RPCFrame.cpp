#include "Kits/NetKit/RPCFrame.h"

#include <cstring>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Packet.h"

namespace netkit
{

bool IsValidRPCName(const char* name)
{
    if (name == nullptr) return false;
    const size_t length = std::strlen(name);
    if (length == 0 || length > kMaxRPCNameLength) return false;
    for (size_t i = 0; i < length; ++i)
        if (name[i] < 0x20 || name[i] > 0x7e) return false;
    return true;
}

bool WriteRPCFrame(BitStream& output, const char* name, const BitStream* parameters,
                   const uint64_t* timestamp)
{
    if (!IsValidRPCName(name)) return false;
    if (timestamp != nullptr)
    {
        uint8_t prefix[kTimestampPrefixSize];
        WriteTimestampPrefix(prefix, *timestamp);
        output.WriteBits(prefix, kTimestampPrefixSize * 8);
    }
    output.Write(uint8_t(kMessageRPC));
    const uint8_t nameLength = uint8_t(std::strlen(name));
    output.Write(nameLength);
    output.WriteBits(reinterpret_cast<const uint8_t*>(name), nameLength * 8u);
    const uint32_t bits = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    output.Write(bits);
    // Left-aligned: the parameter bits keep their places within their bytes.
    if (bits != 0) output.WriteBits(parameters->GetData(), bits, false);
    return true;
}

bool ReadRPCFrame(const uint8_t* data, uint32_t length, RPCFrame& frame, std::string& error)
{
    frame = RPCFrame();
    if (data == nullptr || length == 0)
    {
        error = "RPC packet is empty";
        return false;
    }
    uint32_t offset = 0;
    if (data[0] == kMessageTimestamp)
    {
        if (!ReadTimestampPrefix(data, length, frame.timestamp))
        {
            error = "RPC packet of " + std::to_string(length) + " bytes is shorter than its timestamp";
            return false;
        }
        frame.hasTimestamp = true;
        offset = kTimestampPrefixSize;
    }
    // The identifier, the name length, at least one character and the bit count.
    if (length - offset < 1 + 1 + 1 + 4)
    {
        error = "RPC packet of " + std::to_string(length) + " bytes is shorter than its layout";
        return false;
    }
    if (data[offset] != kMessageRPC)
    {
        error = "Packet " + std::to_string(data[offset]) + " is not an RPC";
        return false;
    }
    const uint32_t nameLength = data[offset + 1];
    offset += 2;
    if (nameLength == 0 || length - offset < nameLength + 4)
    {
        error = "RPC packet of " + std::to_string(length) + " bytes is shorter than its name";
        return false;
    }
    frame.name.assign(reinterpret_cast<const char*>(data + offset), nameLength);
    offset += nameLength;
    const uint32_t bits = uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 |
                          uint32_t(data[offset + 2]) << 8 | uint32_t(data[offset + 3]);
    offset += 4;
    const uint64_t available = uint64_t(length - offset) * 8;
    if (bits > available)
    {
        error = "RPC packet promises " + std::to_string(bits) + " parameter bits but holds " +
                std::to_string(available);
        return false;
    }
    frame.parameterBits = bits;
    frame.parameters = data + offset;
    return true;
}

} // namespace netkit
