// What a master server sends, hostile: the host-list reply, the identifier, the redirect, the
// message and the database requests the loopback server reads; and what the other outside
// services send: relayed messages of the proxy, the connection tester's reports and the NAT
// punch-through messages. Every read stays inside the packet, and every host taken has the cells a
// host must have.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NatPunchthroughClient.h"
#include "Kits/NetKit/NatTestClient.h"
#include "Kits/NetKit/TableDatabaseClient.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/MasterServerPackets.h"
#include "Runtime/Networking/NetworkMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const uint8_t* packet = data + 1;
    const uint32_t length = uint32_t(size - 1);
    switch (selector % 8)
    {
    case 0:
    {
        std::vector<HostData> hosts;
        ParseHostList(packet, length, "Arena", hosts);
        for (const HostData& host : hosts)
        {
            if (host.port == 0 || host.gameType != "Arena") __builtin_trap();
            if (host.gameName.size() > netkit::kMaxCellBytes || host.hostLabel.size() > netkit::kMaxCellBytes)
                __builtin_trap();
            if (host.ipAddresses.size() > size_t(netkit::kMaxCellBytes) / size_t(kIPAddressSlotSize)) __builtin_trap();
            for (const std::string& address : host.ipAddresses)
                if (address.empty() || address.size() > kIPAddressSlotSize) __builtin_trap();
        }
        break;
    }
    case 1:
    {
        uint32_t identifier = 0;
        const bool read = ReadMasterServerIdentifier(packet, length, identifier);
        if (read && length < 5) __builtin_trap();
        break;
    }
    case 2:
    {
        netkit::SystemAddress master, facilitator;
        if (!ReadMasterServerRedirect(packet, length, master, facilitator)) break;
        std::vector<uint8_t> written;
        WriteMasterServerRedirect(written, master, facilitator);
        for (size_t i = 0; i < written.size(); ++i)
            if (written[i] != packet[i]) __builtin_trap();
        break;
    }
    case 3:
    {
        std::string text;
        if (ReadMasterServerMessage(packet, length, text) && text.size() + 5 > length) __builtin_trap();
        break;
    }
    case 5:
    {
        netkit::SystemAddress client;
        uint32_t inner = 0;
        if (!ReadRelayedClient(packet, length, client, inner)) break;
        // The client's message begins inside the packet, at one of its two places.
        if (inner >= length || (inner != 7 && inner != 16)) __builtin_trap();
        break;
    }
    case 6:
    {
        const int status = StatusOfNATTypeReport(packet, length);
        if (status != -2 && (status < 2 || status > 8 || status == 3 || status == 4)) __builtin_trap();
        break;
    }
    case 7:
    {
        netkit::NATConnectAt meeting;
        if (netkit::ReadNATConnectAt(packet, length, meeting))
        {
            netkit::BitStream again;
            netkit::WriteNATConnectAt(again, meeting);
            if (again.GetNumberOfBytesUsed() != length) __builtin_trap();
            for (uint32_t i = 0; i < length; ++i)
                if (again.GetData()[i] != packet[i]) __builtin_trap();
        }
        netkit::PeerGUID target;
        if (netkit::ReadNATPunchthroughRequest(packet, length, target) && length != 9) __builtin_trap();
        uint16_t port = 0;
        if (netkit::ReadNATTypeTest(packet, length, port) && length != 3) __builtin_trap();
        break;
    }
    default:
    {
        netkit::BitStream stream(packet, length, false);
        netkit::TableRequest request;
        if (!netkit::ReadTableRequest(stream, request)) break;
        if (request.cells.size() > netkit::kMaxRowCells) __builtin_trap();
        netkit::BitStream again;
        netkit::WriteTableRequest(again, request);
        netkit::TableRequest reread;
        if (!netkit::ReadTableRequest(again, reread) || reread.cells.size() != request.cells.size()) __builtin_trap();
        break;
    }
    }
    return 0;
}
