#pragma once
// A call of a procedure by name, as it travels: an optional timestamp prefix, the RPC identifier,
// the name (a length byte and its characters), the parameter bit count (32 bits, most significant
// byte first) and the parameter bytes.
#include <cstdint>
#include <string>

#include "Kits/NetKit/BitStream.h"

namespace netkit
{

enum
{
    kMaxRPCNameLength = 255
};

struct RPCFrame
{
    std::string name;
    const uint8_t* parameters = nullptr; // inside the packet, not copied
    uint32_t parameterBits = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
};

// Names are 1 to 255 printable characters, so that a log line can show them as they are.
bool IsValidRPCName(const char* name);

// False (nothing written) for an invalid name.
bool WriteRPCFrame(BitStream& output, const char* name, const BitStream* parameters,
                   const uint64_t* timestamp);

// Reads a whole packet; false with the reason in `error` when it is not an RPC or is shorter
// than its layout.
bool ReadRPCFrame(const uint8_t* data, uint32_t length, RPCFrame& frame, std::string& error);

} // namespace netkit
