#include "Kits/NetKit/TableDatabase.h"

namespace netkit
{

void TableCell::SetNumber(double value)
{
    Clear();
    isEmpty = false;
    type = kCellNumeric;
    number = value;
}

void TableCell::SetText(const std::string& text)
{
    Clear();
    isEmpty = false;
    type = kCellText;
    bytes.assign(text.begin(), text.end());
}

void TableCell::SetBinary(const uint8_t* data, size_t size)
{
    Clear();
    isEmpty = false;
    type = kCellBinary;
    bytes.assign(data, data + size);
}

bool TableCell::operator==(const TableCell& other) const
{
    return isEmpty == other.isEmpty && type == other.type && number == other.number && bytes == other.bytes;
}

void WriteCell(BitStream& stream, const TableCell& cell)
{
    stream.Write<uint8_t>(cell.isEmpty ? 0 : 1);
    if (cell.isEmpty) return;
    stream.Write<uint8_t>(cell.type);
    if (cell.type == kCellNumeric)
    {
        stream.Write(cell.number);
        return;
    }
    stream.Write<uint32_t>(uint32_t(cell.bytes.size()));
    if (!cell.bytes.empty()) stream.WriteBits(cell.bytes.data(), uint32_t(cell.bytes.size() * 8));
}

bool ReadCell(BitStream& stream, TableCell& cell)
{
    cell.Clear();
    uint8_t present = 0;
    if (!stream.Read(present) || present > 1) return false;
    if (present == 0) return true;
    uint8_t type = 0;
    if (!stream.Read(type) || type > kCellBinary) return false;
    cell.isEmpty = false;
    cell.type = TableCellType(type);
    if (cell.type == kCellNumeric) return stream.Read(cell.number);
    uint32_t size = 0;
    if (!stream.Read(size) || size > kMaxCellBytes || uint64_t(size) * 8 > stream.GetNumberOfUnreadBits())
        return false;
    cell.bytes.resize(size);
    return size == 0 || stream.ReadBits(cell.bytes.data(), size * 8);
}

void WriteTable(BitStream& stream, const Table& table)
{
    stream.Write<uint32_t>(uint32_t(table.rows.size()));
    for (const TableRow& row : table.rows)
    {
        stream.Write(row.rowID);
        stream.Write<uint32_t>(uint32_t(row.cells.size()));
        for (const TableCell& cell : row.cells) WriteCell(stream, cell);
    }
}

bool ReadTable(BitStream& stream, Table& table)
{
    table.rows.clear();
    uint32_t rowCount = 0;
    if (!stream.Read(rowCount) || rowCount > kMaxTableRows) return false;
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        TableRow row;
        uint32_t cellCount = 0;
        if (!stream.Read(row.rowID) || !stream.Read(cellCount) || cellCount > kMaxRowCells) return false;
        row.cells.resize(cellCount);
        for (TableCell& cell : row.cells)
            if (!ReadCell(stream, cell)) return false;
        table.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace netkit
