#pragma once
// The table database the master server keeps: one table per game type, a row per registered
// host. These are the cells and tables its client and server exchange, and their wire form.
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetKit/BitStream.h"

namespace netkit
{

enum TableCellType : uint8_t
{
    kCellNumeric = 0,
    kCellText = 1,
    kCellBinary = 2,
};

// Replies of the database (byte 0 of a packet).
enum DatabaseMessage : uint8_t
{
    kMessageDatabaseQueryReply = 110,
    kMessageDatabaseUnknownTable = 111,
    kMessageDatabaseIncorrectPassword = 112,
};

// Blocks and texts above this size are refused on reading.
enum
{
    kMaxCellBytes = 4096,
    kMaxTableRows = 4096,
    kMaxRowCells = 64,
};

struct TableCell
{
    bool isEmpty = true;
    TableCellType type = kCellNumeric;
    double number = 0.0;
    // The text (without terminator) or the byte block.
    std::vector<uint8_t> bytes;

    void Clear() { *this = TableCell(); }
    void SetNumber(double value);
    void SetText(const std::string& text);
    void SetBinary(const uint8_t* data, size_t size);
    std::string GetText() const { return std::string(bytes.begin(), bytes.end()); }
    bool operator==(const TableCell& other) const;
};

struct TableRow
{
    uint32_t rowID = 0;
    std::vector<TableCell> cells;
};

struct Table
{
    std::vector<TableRow> rows;
};

void WriteCell(BitStream& stream, const TableCell& cell);
// False when the cell is cut short or its block is above the limit; the stream is then spent.
bool ReadCell(BitStream& stream, TableCell& cell);
void WriteTable(BitStream& stream, const Table& table);
bool ReadTable(BitStream& stream, Table& table);

} // namespace netkit
