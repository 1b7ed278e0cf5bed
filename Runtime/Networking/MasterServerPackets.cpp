#include "Runtime/Networking/MasterServerPackets.h"

#include <algorithm>
#include <cstring>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/TableDatabase.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkLog.h"

namespace
{
const netkit::TableCell* PresentCell(const netkit::TableRow& row, int column, netkit::TableCellType type)
{
    if (size_t(column) >= row.cells.size()) return nullptr;
    const netkit::TableCell& cell = row.cells[size_t(column)];
    return !cell.isEmpty && cell.type == type ? &cell : nullptr;
}

int32_t NumberCell(const netkit::TableRow& row, int column)
{
    const netkit::TableCell* cell = PresentCell(row, column, netkit::kCellNumeric);
    if (!cell || !(cell->number > -2147483648.0 && cell->number < 2147483648.0)) return 0;
    return int32_t(cell->number);
}

std::string TextCell(const netkit::TableRow& row, int column)
{
    const netkit::TableCell* cell = PresentCell(row, column, netkit::kCellText);
    return cell ? cell->GetText() : std::string();
}

void LogError(const std::string& text) { WriteNetworkLog(0, kNetworkLogPlainError, text); }

uint32_t ReadBigEndian(const uint8_t* data, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | data[i];
    return value;
}

netkit::SystemAddress ReadComplementedAddress(const uint8_t* data)
{
    uint32_t word = 0;
    std::memcpy(&word, data, 4);
    return netkit::SystemAddress(~word, uint16_t(ReadBigEndian(data + 4, 2)));
}

void WriteComplementedAddress(std::vector<uint8_t>& data, const netkit::SystemAddress& address)
{
    const uint32_t word = ~address.binaryAddress;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
    data.insert(data.end(), bytes, bytes + 4);
    data.push_back(uint8_t(address.port >> 8));
    data.push_back(uint8_t(address.port));
}
} // namespace

bool ParseIPAddressBlock(const uint8_t* block, size_t size, std::vector<std::string>& addresses)
{
    addresses.clear();
    if (size % kIPAddressSlotSize != 0)
    {
        LogError(FormatString("Malformed data inside IP information packet. Size was %f", double(size)));
        return false;
    }
    for (size_t slot = 0; slot < size / kIPAddressSlotSize; ++slot)
    {
        const char* text = reinterpret_cast<const char*>(block + slot * kIPAddressSlotSize);
        if (text[0] == 0) break;
        addresses.emplace_back(text, strnlen(text, kIPAddressSlotSize));
    }
    return true;
}

std::vector<uint8_t> BuildIPAddressBlock(const std::vector<std::string>& addresses)
{
    std::vector<uint8_t> block;
    for (size_t i = 0; i < addresses.size() && i < kMaxIPAddressSlots; ++i)
    {
        uint8_t slot[kIPAddressSlotSize] = {};
        std::memcpy(slot, addresses[i].data(), std::min(addresses[i].size(), size_t(kIPAddressSlotSize - 1)));
        block.insert(block.end(), slot, slot + kIPAddressSlotSize);
    }
    return block;
}

bool ParseHostList(const uint8_t* data, uint32_t length, const std::string& gameType, std::vector<HostData>& hosts)
{
    hosts.clear();
    if (length < 1) return false;
    netkit::BitStream stream(data + 1, length - 1, false);
    netkit::Table table;
    if (!netkit::ReadTable(stream, table))
    {
        LogError("Received malformed data in the host list from the master server\n");
        return false;
    }
    for (const netkit::TableRow& row : table.rows)
    {
        const netkit::TableCell* name = PresentCell(row, kHostColumnGameName, netkit::kCellText);
        const netkit::TableCell* ip = PresentCell(row, kHostColumnIPAddress, netkit::kCellBinary);
        const netkit::TableCell* label = PresentCell(row, kHostColumnHostLabel, netkit::kCellText);
        const int32_t port = NumberCell(row, kHostColumnPort);
        if (!name || !ip || ip->bytes.empty() || port == 0 || !label)
        {
            LogError("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.natAssisted = NumberCell(row, kHostColumnNAT);
        host.gameType = gameType;
        host.gameName = name->GetText();
        host.connectedPlayers = NumberCell(row, kHostColumnConnectedPlayers);
        host.playerLimit = NumberCell(row, kHostColumnPlayerLimit);
        ParseIPAddressBlock(ip->bytes.data(), ip->bytes.size(), host.ipAddresses);
        host.port = port;
        host.passwordProtected = NumberCell(row, kHostColumnPasswordProtected) != 0;
        host.comment = TextCell(row, kHostColumnComment);
        host.hostLabel = label->GetText();
        hosts.push_back(std::move(host));
    }
    return true;
}

bool ReadMasterServerIdentifier(const uint8_t* data, uint32_t length, uint32_t& identifier)
{
    if (length < 5 || data[0] != kMasterServerIdentifier) return false;
    identifier = ReadBigEndian(data + 1, 4);
    return true;
}

bool ReadMasterServerRedirect(const uint8_t* data, uint32_t length, netkit::SystemAddress& masterServer,
                              netkit::SystemAddress& facilitator)
{
    if (length < 13 || data[0] != kMasterServerRedirect) return false;
    masterServer = ReadComplementedAddress(data + 1);
    facilitator = ReadComplementedAddress(data + 7);
    return true;
}

void WriteMasterServerRedirect(std::vector<uint8_t>& data, const netkit::SystemAddress& masterServer,
                               const netkit::SystemAddress& facilitator)
{
    data.assign(1, kMasterServerRedirect);
    WriteComplementedAddress(data, masterServer);
    WriteComplementedAddress(data, facilitator);
}

bool ReadMasterServerMessage(const uint8_t* data, uint32_t length, std::string& text)
{
    text.clear();
    if (length < 5 || data[0] != kMasterServerMessage) return false;
    const uint32_t size = ReadBigEndian(data + 1, 4);
    if (size > length - 5) return false;
    text.assign(reinterpret_cast<const char*>(data + 5), size);
    return true;
}
