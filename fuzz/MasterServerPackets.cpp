// What a master server sends, hostile: the host-list reply, the identifier, the redirect, the
// message and the database requests the loopback server reads. Every read stays inside the packet,
// and every host taken has the cells a host must have.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/TableDatabaseClient.h"
#include "Runtime/Networking/MasterServerPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const uint8_t* packet = data + 1;
    const uint32_t length = uint32_t(size - 1);
    switch (selector % 5)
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
