// What a peer reads from the network: its own protocol's frames, unconnected pings, RPC frames
// handed to the registered procedures, timestamp prefixes and compressed strings. Every read must
// stay inside the packet; a frame that reads must write back to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/NetKit/KitFrames.h"
#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/RPCFrame.h"
#include "Kits/NetKit/StringCompressor.h"

namespace netkit_packet_fuzz
{
const uint8_t* g_Begin = nullptr;
const uint8_t* g_End = nullptr;

void CheckParameters(netkit::RPCParameters* parameters)
{
    const size_t bytes = (size_t(parameters->numberOfBitsOfData) + 7) / 8;
    if (bytes != 0 && (parameters->input < g_Begin || parameters->input + bytes > g_End)) __builtin_trap();
}

netkit::Peer& ReceivingPeer()
{
    static netkit::Peer* peer = []
    {
        netkit::Peer* created = netkit::CreatePeer();
        for (const char* name : {"a", "ab", "Fire", "__RPCNetworkInstantiate"})
            created->RegisterAsRemoteProcedureCall(name, &CheckParameters);
        return created;
    }();
    return *peer;
}
} // namespace netkit_packet_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace netkit_packet_fuzz;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint8_t* packet = bytes.data();
    const size_t length = bytes.size();
    switch (selector % 5)
    {
    case 0:
    {
        netkit::KitFrame frame;
        if (netkit::ReadKitFrame(packet, length, frame))
        {
            netkit::BitStream written;
            netkit::WriteKitFrame(frame, written);
            if (written.GetNumberOfBytesUsed() != length ||
                std::memcmp(written.GetData(), packet, length) != 0)
                __builtin_trap();
        }
        netkit::OfflineFrame offline;
        netkit::ReadOfflineFrame(packet, length, offline);
        break;
    }
    case 1:
    {
        netkit::RPCFrame frame;
        std::string error;
        if (netkit::ReadRPCFrame(packet, uint32_t(length), frame, error))
        {
            const size_t parameterBytes = (size_t(frame.parameterBits) + 7) / 8;
            if (frame.parameters < packet || frame.parameters + parameterBytes > packet + length)
                __builtin_trap();
        }
        else if (error.empty())
            __builtin_trap();
        break;
    }
    case 2:
    {
        g_Begin = packet;
        g_End = packet + length;
        netkit::Peer& peer = ReceivingPeer();
        const char* error = peer.HandleRPCPacket(packet, uint32_t(length), netkit::kUnassignedSystemAddress);
        if (error != nullptr)
            for (const char* c = error; *c != '\0'; ++c)
                if (*c == '\n') __builtin_trap(); // a log line never breaks
        break;
    }
    case 3:
    {
        std::vector<uint8_t> copy = bytes;
        int64_t offset = 0;
        if (length >= 8) std::memcpy(&offset, packet + length - 8, 8);
        netkit::TranslateTimestamp(copy.data(), copy.size(), offset);
        const size_t untouched =
            copy.size() >= netkit::kTimestampPrefixSize && copy[0] == netkit::kMessageTimestamp
                ? netkit::kTimestampPrefixSize
                : 0;
        if (length > untouched &&
            std::memcmp(copy.data() + untouched, packet + untouched, length - untouched) != 0)
            __builtin_trap();
        break;
    }
    default:
    {
        netkit::BitStream stream(packet, length, false);
        stream.SetReadOffset(selector >> 5);
        while (stream.GetNumberOfUnreadBits() > 0)
        {
            const uint32_t before = stream.GetReadOffset();
            std::string text;
            if (!netkit::StringCompressor::DecodeString(text, 4096, stream))
            {
                if (stream.GetReadOffset() != before) __builtin_trap();
                break;
            }
            if (text.size() > 4096) __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
