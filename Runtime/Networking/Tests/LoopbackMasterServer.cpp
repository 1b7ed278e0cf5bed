#include "Runtime/Networking/Tests/LoopbackMasterServer.h"

#include <algorithm>

#include "Kits/NetKit/TableDatabaseClient.h"

namespace network_test
{

namespace
{
const size_t kServerCells = 4;
} // namespace

LoopbackMasterServer::LoopbackMasterServer() : m_Peer(8) {}

netkit::SystemAddress LoopbackMasterServer::Address() const
{
    netkit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(m_Peer.Port())).c_str());
    return address;
}

void LoopbackMasterServer::Send(const netkit::BitStream& stream, const netkit::SystemAddress& target)
{
    m_Peer.Peer().Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, target, false);
}

void LoopbackMasterServer::Pump()
{
    while (netkit::Packet* packet = m_Peer.Peer().Receive())
    {
        netkit::BitStream stream(packet->data, packet->length, false);
        netkit::TableRequest request;
        if (packet->length > 0 && ReadTableRequest(stream, request))
        {
            if (request.kind == netkit::kMessageDatabaseUpdateRow)
                Update(*packet);
            else if (request.kind == netkit::kMessageDatabaseQuery)
            {
                ++queriesReceived;
                netkit::BitStream reply;
                auto table = tables.find(request.tableName);
                if (table == tables.end())
                    reply.Write<uint8_t>(netkit::kMessageDatabaseUnknownTable);
                else
                {
                    reply.Write<uint8_t>(netkit::kMessageDatabaseQueryReply);
                    netkit::WriteTable(reply, table->second);
                }
                Send(reply, packet->systemAddress);
            }
            else
            {
                ++removalsReceived;
                std::vector<netkit::TableRow>& rows = tables[request.tableName].rows;
                rows.erase(std::remove_if(rows.begin(), rows.end(),
                                          [&](const netkit::TableRow& row) { return row.rowID == request.rowID; }),
                           rows.end());
            }
        }
        m_Peer.Peer().DeallocatePacket(packet);
    }
}

void LoopbackMasterServer::Update(const netkit::Packet& packet)
{
    netkit::BitStream stream(packet.data, packet.length, false);
    netkit::TableRequest request;
    ReadTableRequest(stream, request);
    ++updatesReceived;
    std::vector<netkit::TableRow>& rows = tables[request.tableName].rows;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const netkit::TableRow& candidate)
                            { return request.hasRowID && candidate.rowID == request.rowID; });
    const bool added = row == rows.end();
    if (added)
    {
        rows.emplace_back();
        row = rows.end() - 1;
        row->rowID = m_NextRowID++;
    }
    row->cells.assign(kServerCells, netkit::TableCell());
    row->cells[0].SetNumber(row->rowID);
    row->cells[1].SetText(packet.systemAddress.ToString(false));
    row->cells[2].SetNumber(packet.systemAddress.port);
    row->cells[3].SetNumber(updatesReceived);
    row->cells.insert(row->cells.end(), request.cells.begin(), request.cells.end());
    row->cells.emplace_back();
    row->cells.back().SetText(std::to_string(packet.guid.g));
    if (!added) return;
    netkit::BitStream reply;
    reply.Write<uint8_t>(200);
    reply.Write<uint32_t>(row->rowID);
    Send(reply, packet.systemAddress);
}

} // namespace network_test
