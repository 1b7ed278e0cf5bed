#include "Runtime/Networking/NetworkMessages.h"

#include "Kits/NetKit/Identifiers.h"
#include "Runtime/Networking/ViewIDBatchAllocator.h"

uint8_t GetPacketIdentifier(const uint8_t* data, uint32_t length, uint32_t* offset)
{
    uint32_t at = 0;
    if (length > kTimestampedIdentifierOffset && data[0] == netkit::kMessageTimestamp)
        at = kTimestampedIdentifierOffset;
    if (offset != nullptr) *offset = at;
    return length > 0 ? data[at] : 0;
}

void WriteSetPlayerID(netkit::BitStream& stream, const SetPlayerIDMessage& message)
{
    stream.Write(uint8_t(kSetPlayerIDMessage));
    stream.Write(int32_t(1));
    stream.Write(message.serverPlayerID);
    stream.Write(message.playerID);
    stream.Write(message.batchSize);
    stream.Write(int32_t(message.batches.size()));
    for (int32_t batch : message.batches)
        stream.Write(batch);
}

bool ReadSetPlayerID(netkit::BitStream& stream, SetPlayerIDMessage& message, std::string& error)
{
    int32_t unused = 0, count = 0;
    if (!stream.Read(unused) || !stream.Read(message.serverPlayerID) || !stream.Read(message.playerID) ||
        !stream.Read(message.batchSize) || !stream.Read(count))
    {
        error = "the message is shorter than its layout";
        return false;
    }
    if (message.batchSize <= 0 || message.batchSize > kMaxAllocatedViewIDs)
    {
        error = "its batch size is out of range";
        return false;
    }
    // Each batch number takes 32 bits: the count is checked before anything is reserved.
    if (count < 0 || uint32_t(count) > stream.GetNumberOfUnreadBits() / 32)
    {
        error = "it promises more batches than it holds";
        return false;
    }
    message.batches.clear();
    message.batches.reserve(size_t(count));
    const int64_t batchLimit = kMaxAllocatedViewIDs / message.batchSize;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t batch = 0;
        stream.Read(batch);
        if (batch < 0 || batch >= batchLimit)
        {
            error = "a batch number is out of range";
            return false;
        }
        message.batches.push_back(batch);
    }
    return true;
}

bool WriteRemoveRPCs(netkit::BitStream& stream, int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (!viewID.IsEncodable()) return false;
    stream.Write(uint8_t(kRemoveRPCsMessage));
    stream.Write(playerID);
    viewID.Write(stream);
    stream.Write(groupMask);
    return true;
}

bool ReadRemoveRPCs(netkit::BitStream& stream, int32_t& playerID, NetworkViewID& viewID, uint32_t& groupMask)
{
    return stream.Read(playerID) && viewID.Read(stream) && stream.Read(groupMask);
}

void WriteClientInit(netkit::BitStream& stream)
{
    stream.Write(uint8_t(kClientInitMessage));
    stream.Write(int32_t(kNetworkProtocolVersion));
}

bool ReadClientInit(netkit::BitStream& stream, int32_t& protocolVersion)
{
    return stream.Read(protocolVersion);
}

void WriteInvertedAddressWord(netkit::BitStream& stream, uint32_t binaryAddress)
{
    const uint32_t inverted = ~binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
}

void WriteProxyClientInit(netkit::BitStream& stream, const netkit::SystemAddress& server, const std::string& password,
                          bool useNAT)
{
    stream.Write(uint8_t(kProxyClientInitMessage));
    stream.Write(int32_t(1));
    WriteInvertedAddressWord(stream, server.binaryAddress);
    stream.Write(server.port);
    stream.WriteBit(!password.empty());
    if (!password.empty())
    {
        stream.Write(int32_t(password.size()));
        stream.WriteBits(reinterpret_cast<const uint8_t*>(password.data()), uint32_t(password.size()) * 8);
    }
    stream.WriteBit(useNAT);
    stream.Write(int32_t(1));
}

void WriteRelayHeader(netkit::BitStream& stream, const netkit::SystemAddress& player)
{
    stream.Write(uint8_t(kRelayHeaderMessage));
    WriteInvertedAddressWord(stream, player.binaryAddress);
    stream.Write(player.port);
}

bool ReadRelayedClient(const uint8_t* data, uint32_t length, netkit::SystemAddress& client, uint32_t& innerOffset)
{
    if (data == nullptr || length <= kRelayHeaderSize) return false;
    innerOffset = kRelayHeaderSize;
    if (data[innerOffset] == netkit::kMessageTimestamp)
    {
        innerOffset += netkit::kTimestampPrefixSize;
        if (length <= innerOffset) return false;
    }
    netkit::BitStream stream(data + 1, kRelayHeaderSize - 1, false);
    uint32_t inverted = 0;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&inverted), 32);
    client = netkit::SystemAddress(~inverted, 0);
    stream.Read(client.port);
    return true;
}
