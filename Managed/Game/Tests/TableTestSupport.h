#pragma once
// Data-table fixtures: table files laid out byte by byte in the record encoding (little-endian
// 32-bit integers and floats, one-byte booleans, texts as a 7-bit-group length then UTF-8), readers
// over such bytes, the bytes a writer callback writes, and text rows.
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/TableRows.h"

namespace game_tests
{
class TableBytes
{
public:
    TableBytes& Int32(int32_t value) { return Raw(&value, 4); }
    TableBytes& Single(float value) { return Raw(&value, 4); }
    TableBytes& Bool(bool value)
    {
        m_Bytes += char(value ? 1 : 0);
        return *this;
    }
    TableBytes& Text(const std::string& text)
    {
        size_t length = text.size();
        do
        {
            const uint8_t group = uint8_t(length % 128);
            length /= 128;
            m_Bytes += char(length != 0 ? group + 128 : group);
        } while (length != 0);
        m_Bytes += text;
        return *this;
    }
    TableBytes& Bytes(const std::string& bytes)
    {
        m_Bytes += bytes;
        return *this;
    }
    const std::string& str() const { return m_Bytes; }

private:
    TableBytes& Raw(const void* data, size_t size)
    {
        m_Bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string m_Bytes;
};

inline qorvax::BinaryReader* ReaderOver(const std::string& bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    auto* stream = qorvax::New<qorvax::MemoryStream>();
    stream->ctorWithBuffer(array);
    return qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
}

// What the write function puts on a fresh binary writer.
template <class Write> std::string WrittenBy(Write&& write)
{
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    write(qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer)));
    qorvax::Array<uint8_t>* bytes = buffer->ToArray();
    return std::string(bytes->begin(), bytes->end());
}

// A table file: the record count, then the records' bytes.
inline std::string TableFile(std::initializer_list<std::string> records)
{
    TableBytes bytes;
    bytes.Int32(int32_t(records.size()));
    for (const std::string& record : records)
        bytes.Bytes(record);
    return bytes.str();
}

// A table of the class filled by its reader callback from the bytes.
template <class Table> Table* ReadTable(const std::string& file)
{
    auto* table = qorvax::New<Table>();
    table->ReadAll(ReaderOver(file));
    return table;
}

// A keyed table's ids, in its order.
template <class Table> std::vector<int32_t> IdsOf(Table* table)
{
    std::vector<int32_t> ids;
    table->get_Records()->ForEach([&](int32_t id, auto*) { ids.push_back(id); });
    return ids;
}

// What a table writes of itself.
template <class Table> std::string TableFileOf(Table* table)
{
    return WrittenBy([table](qorvax::BinaryWriter* writer) { table->WriteAll(writer); });
}

using Cells = std::initializer_list<std::pair<const char*, const char*>>;

// A text row; a null cell text is a null cell.
inline Game::TextMap* Row(Cells cells)
{
    auto* row = qorvax::New<Game::TextMap>();
    for (const auto& [column, text] : cells)
        row->Add(qorvax::StringNew(column), text != nullptr ? qorvax::StringNew(text) : nullptr);
    return row;
}

inline Game::TextRows* Rows(std::initializer_list<Game::TextMap*> rows)
{
    auto* list = qorvax::New<Game::TextRows>();
    for (Game::TextMap* row : rows)
        list->Add(row);
    return list;
}

inline std::string Utf8(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("(null)");
}

// The managed error a call raises, "Class: message", or "nothing".
template <class F> std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& failure)
    {
        return failure.Get()->GetClass()->GetName() + ": " + failure.Get()->GetMessage();
    }
    return "nothing";
}
} // namespace game_tests
