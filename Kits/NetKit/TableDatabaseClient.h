#pragma once
// The database client: a plug-in that sends the master server's table requests over the peer it
// is attached to. Replies (kMessageDatabaseQueryReply and the two refusals) reach the application
// as ordinary packets. The requests' wire form is here too, for the server side.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/Plugin.h"
#include "Kits/NetKit/SystemAddress.h"
#include "Kits/NetKit/TableDatabase.h"

namespace netkit
{

enum DatabaseRequest : uint8_t
{
    kMessageDatabaseQuery = 113,
    kMessageDatabaseUpdateRow = 114,
    kMessageDatabaseRemoveRow = 115,
};

struct TableRequest
{
    uint8_t kind = kMessageDatabaseQuery;
    uint8_t version[3] = {0, 0, 0};
    std::string tableName;
    std::string password;
    // Row updates: the mode, and the row they change when `hasRowID` (removals always name one).
    uint8_t updateMode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<TableCell> cells;
};

void WriteTableRequest(BitStream& stream, const TableRequest& request);
// False when the packet is cut short, is not a request or carries out-of-bound counts.
bool ReadTableRequest(BitStream& stream, TableRequest& request);

class TableDatabaseClient : public Plugin
{
public:
    // Each false when the client is not attached or the peer refuses the send.
    bool QueryTable(const uint8_t version[3], const std::string& tableName, const std::string& password,
                    const SystemAddress& target);
    bool UpdateRow(const uint8_t version[3], const std::string& tableName, const std::string& password,
                   uint8_t updateMode, bool hasRowID, uint32_t rowID, const std::vector<TableCell>& cells,
                   const SystemAddress& target);
    bool RemoveRow(const std::string& tableName, const std::string& password, uint32_t rowID,
                   const SystemAddress& target);

private:
    bool SendRequest(const TableRequest& request, const SystemAddress& target);
};

} // namespace netkit
