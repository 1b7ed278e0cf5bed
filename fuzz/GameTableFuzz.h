#pragma once
// A data table's two readers over arbitrary bytes. The file reader takes the bytes as a table
// file: it reads what it can (a damaged file raises a managed error and keeps the records before
// it), and whatever it read must write out and read back to the very same bytes. The row reader
// takes the bytes as one text row, zero bytes splitting it into alternating column names and
// cells; a row that will not do raises a managed error and nothing else. A table names its file
// callbacks when they are not ReadAll and WriteAll; a table without a row form fuzzes its file
// reader alone (FuzzTableFile).
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/TableRows.h"

namespace game_table_fuzz
{
inline qorvax::BinaryReader* ReaderOver(const uint8_t* data, size_t size)
{
    auto* bytes = qorvax::NewArray<uint8_t>(intptr_t(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    auto* stream = qorvax::New<qorvax::MemoryStream>();
    stream->ctorWithBuffer(bytes);
    return qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
}

template <class Table, auto Write = &Table::WriteAll> std::string FileOf(Table* table)
{
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    (table->*Write)(qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer)));
    qorvax::Array<uint8_t>* bytes = buffer->ToArray();
    return std::string(bytes->begin(), bytes->end());
}

template <class Table, auto Read = &Table::ReadAll, auto Write = &Table::WriteAll>
void ReadFile(const uint8_t* data, size_t size)
{
    auto* table = qorvax::New<Table>();
    try
    {
        (table->*Read)(ReaderOver(data, size));
    }
    catch (const qorvax::ManagedException&)
    {
    }
    const std::string written = FileOf<Table, Write>(table);
    auto* again = qorvax::New<Table>();
    (again->*Read)(ReaderOver(reinterpret_cast<const uint8_t*>(written.data()), written.size()));
    if (FileOf<Table, Write>(again) != written)
        std::abort();
}

template <class Table, auto Write = &Table::WriteAll> void ReadRow(const uint8_t* data, size_t size)
{
    auto* row = qorvax::New<Game::TextMap>();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const char* text = bytes.data();
    qorvax::String* column = nullptr;
    for (size_t start = 0; start <= size;)
    {
        const void* zero = std::memchr(text + start, 0, size - start);
        const size_t end = zero != nullptr ? size_t(static_cast<const char*>(zero) - text) : size;
        qorvax::String* part = qorvax::StringNewLength(text + start, end - start);
        if (column == nullptr)
            column = part;
        else
        {
            row->set_Item(column, part);
            column = nullptr;
        }
        start = end + 1;
    }
    auto* rows = qorvax::New<Game::TextRows>();
    rows->Add(row);
    try
    {
        auto* table = qorvax::New<Table>(rows);
        FileOf<Table, Write>(table);
    }
    catch (const qorvax::ManagedException&)
    {
    }
}

template <class Table, auto Read = &Table::ReadAll, auto Write = &Table::WriteAll>
int FuzzTable(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    ReadFile<Table, Read, Write>(data, size);
    ReadRow<Table, Write>(data, size);
    qorvax::SafePoint();
    return 0;
}

template <class Table> int FuzzTableFile(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    ReadFile<Table>(data, size);
    qorvax::SafePoint();
    return 0;
}
} // namespace game_table_fuzz
