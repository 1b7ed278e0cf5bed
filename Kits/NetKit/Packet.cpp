#include "Kits/NetKit/Packet.h"

#include <cstring>

#include "Kits/NetKit/Identifiers.h"

namespace netkit
{

std::unique_ptr<Packet> Packet::Make(const uint8_t* bytes, size_t length, const SystemAddress& sender,
                                     const PeerGUID& guid)
{
    std::unique_ptr<Packet> packet(new Packet);
    packet->m_Storage.reset(new uint8_t[length != 0 ? length : 1]);
    if (length != 0) std::memcpy(packet->m_Storage.get(), bytes, length);
    packet->data = packet->m_Storage.get();
    packet->length = uint32_t(length);
    packet->bitSize = uint32_t(length * 8);
    packet->systemAddress = sender;
    packet->guid = guid;
    return packet;
}

bool ReadTimestampPrefix(const uint8_t* data, size_t length, uint64_t& time)
{
    if (data == nullptr || length < kTimestampPrefixSize || data[0] != kMessageTimestamp) return false;
    uint64_t value = 0;
    for (int i = 1; i < kTimestampPrefixSize; ++i)
        value = (value << 8) | data[i];
    time = value;
    return true;
}

void WriteTimestampPrefix(uint8_t* data, uint64_t time)
{
    data[0] = kMessageTimestamp;
    for (int i = kTimestampPrefixSize - 1; i >= 1; --i, time >>= 8)
        data[i] = uint8_t(time);
}

void TranslateTimestamp(uint8_t* data, size_t length, int64_t remoteMinusLocal)
{
    uint64_t time = 0;
    if (!ReadTimestampPrefix(data, length, time)) return;
    WriteTimestampPrefix(data, time - uint64_t(remoteMinusLocal));
}

} // namespace netkit
