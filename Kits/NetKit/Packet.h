#pragma once
// One message as a peer hands it out: from whom, and its bytes (byte 0 is the identifier).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Kits/NetKit/SystemAddress.h"

namespace netkit
{

struct Packet
{
    SystemAddress systemAddress;
    PeerGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;

    // A packet holding a copy of the bytes.
    static std::unique_ptr<Packet> Make(const uint8_t* bytes, size_t length, const SystemAddress& sender,
                                        const PeerGUID& guid);

private:
    std::unique_ptr<uint8_t[]> m_Storage;
};

// A packet that starts with the timestamp prefix carries a time of the sender's clock; this turns
// it into the receiver's (`remoteMinusLocal`: the sender's clock minus the receiver's). Shorter
// packets and others are left alone.
void TranslateTimestamp(uint8_t* data, size_t length, int64_t remoteMinusLocal);

// The 64-bit time of a timestamp prefix, most significant byte first; false when `data` does not
// start with a whole prefix.
bool ReadTimestampPrefix(const uint8_t* data, size_t length, uint64_t& time);
void WriteTimestampPrefix(uint8_t* data, uint64_t time);

} // namespace netkit
