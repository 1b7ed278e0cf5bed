#include "Kits/NetKit/TableDatabaseClient.h"

#include <algorithm>

#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/StringCompressor.h"

namespace netkit
{

namespace
{
const uint32_t kMaxNameCharacters = 256;

bool HasVersion(uint8_t kind) { return kind != kMessageDatabaseRemoveRow; }
} // namespace

void WriteTableRequest(BitStream& stream, const TableRequest& request)
{
    stream.Write(request.kind);
    if (HasVersion(request.kind))
        for (uint8_t byte : request.version) stream.Write(byte);
    StringCompressor::EncodeString(request.tableName, kMaxNameCharacters, stream);
    StringCompressor::EncodeString(request.password, kMaxNameCharacters, stream);
    if (request.kind == kMessageDatabaseRemoveRow)
    {
        stream.Write(request.rowID);
        return;
    }
    if (request.kind != kMessageDatabaseUpdateRow) return;
    stream.Write(request.updateMode);
    stream.Write<uint8_t>(request.hasRowID ? 1 : 0);
    if (request.hasRowID) stream.Write(request.rowID);
    stream.Write<uint32_t>(uint32_t(request.cells.size()));
    for (const TableCell& cell : request.cells) WriteCell(stream, cell);
}

bool ReadTableRequest(BitStream& stream, TableRequest& request)
{
    request = TableRequest();
    if (!stream.Read(request.kind)) return false;
    if (request.kind < kMessageDatabaseQuery || request.kind > kMessageDatabaseRemoveRow) return false;
    if (HasVersion(request.kind))
        for (uint8_t& byte : request.version)
            if (!stream.Read(byte)) return false;
    if (!StringCompressor::DecodeString(request.tableName, kMaxNameCharacters, stream) ||
        !StringCompressor::DecodeString(request.password, kMaxNameCharacters, stream))
        return false;
    if (request.kind == kMessageDatabaseRemoveRow)
    {
        request.hasRowID = true;
        return stream.Read(request.rowID);
    }
    if (request.kind == kMessageDatabaseQuery) return true;
    uint8_t hasRowID = 0;
    uint32_t cellCount = 0;
    if (!stream.Read(request.updateMode) || !stream.Read(hasRowID) || hasRowID > 1) return false;
    request.hasRowID = hasRowID == 1;
    if (request.hasRowID && !stream.Read(request.rowID)) return false;
    if (!stream.Read(cellCount) || cellCount > kMaxRowCells) return false;
    request.cells.resize(cellCount);
    for (TableCell& cell : request.cells)
        if (!ReadCell(stream, cell)) return false;
    return true;
}

bool TableDatabaseClient::QueryTable(const uint8_t version[3], const std::string& tableName,
                                     const std::string& password, const SystemAddress& target)
{
    TableRequest request;
    request.kind = kMessageDatabaseQuery;
    std::copy(version, version + 3, request.version);
    request.tableName = tableName;
    request.password = password;
    return SendRequest(request, target);
}

bool TableDatabaseClient::UpdateRow(const uint8_t version[3], const std::string& tableName,
                                    const std::string& password, uint8_t updateMode, bool hasRowID, uint32_t rowID,
                                    const std::vector<TableCell>& cells, const SystemAddress& target)
{
    TableRequest request;
    request.kind = kMessageDatabaseUpdateRow;
    std::copy(version, version + 3, request.version);
    request.tableName = tableName;
    request.password = password;
    request.updateMode = updateMode;
    request.hasRowID = hasRowID;
    request.rowID = rowID;
    request.cells = cells;
    return SendRequest(request, target);
}

bool TableDatabaseClient::RemoveRow(const std::string& tableName, const std::string& password, uint32_t rowID,
                                    const SystemAddress& target)
{
    TableRequest request;
    request.kind = kMessageDatabaseRemoveRow;
    request.tableName = tableName;
    request.password = password;
    request.hasRowID = true;
    request.rowID = rowID;
    return SendRequest(request, target);
}

bool TableDatabaseClient::SendRequest(const TableRequest& request, const SystemAddress& target)
{
    Peer* peer = GetPeer();
    if (!peer) return false;
    BitStream stream;
    WriteTableRequest(stream, request);
    return peer->Send(stream, kHighPriority, kReliableOrdered, 0, target, false);
}

} // namespace netkit
