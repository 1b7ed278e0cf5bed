#pragma once
// The keyed data table: records by their 32-bit id in a sorted map, ascending. The first record of
// an id wins; a later one of the same id, from a file or from rows, is dropped. Its file is a
// 32-bit record count, then the records back to back in ascending id order, each in its own
// binary form; it reads from a built-in text asset and writes into the tools output folder.
//
// A record class gives `ctor(BinaryReader*)` (reads exactly one record), `Write(BinaryWriter*)`,
// `get_Id()` and `kRecordName`, and, when its table can be built from text rows, `ctor(TextMap*)`
// (builds one from a text row, raising when the row will not do); the tables of the game derive
// from the instance over their record.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Managed/Game/Data/TableFiles.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
template <class Record> class KeyedTable : public qorvax::Object
{
public:
    using RecordMap = qorvax::SortedDictionary<int32_t, Record*>;
    static constexpr bool kBuiltFromRows = requires(Record* record, TextMap* row) { record->ctor(row); };

    RecordMap* records;

    void ctor() { records = qorvax::New<RecordMap>(); }
    // Filled from the built-in text asset of that name; a missing asset leaves it empty, damaged
    // data leaves the records before the damage (the load logs it).
    void ctor(qorvax::String* resourceName)
    {
        ctor();
        TableFiles::Load(this, resourceName);
    }
    // One record per row, in list order; a row that will not do raises and the table is dropped.
    void ctor(TextRows* rows)
    {
        ctor();
        TableRows::Require(rows);
        for (TextMap* row : *rows)
            Add(qorvax::New<Record>(row));
    }

    // Adds the record unless its id is taken; a null record is ignored.
    void Add(Record* record)
    {
        if (record != nullptr && !records->ContainsKey(record->get_Id()))
            records->Add(record->get_Id(), record);
    }
    // The record of that id, or null.
    Record* Get(int32_t id)
    {
        Record* record = nullptr;
        records->TryGetValue(id, record);
        return record;
    }
    RecordMap* get_Records() { return records; }

    void ReadAll(qorvax::BinaryReader* reader)
    {
        const int32_t count = TableReading::ReadRecordCount(reader, Record::kRecordName);
        for (int32_t i = 0; i < count; ++i)
            Add(qorvax::New<Record>(reader));
    }
    void WriteAll(qorvax::BinaryWriter* writer)
    {
        writer->WriteInt32(records->get_Count());
        records->ForEach([writer](int32_t, Record* record) { record->Write(writer); });
    }
    // Into the tools output folder under that file name.
    bool Save(qorvax::String* fileName) { return TableFiles::Save(this, fileName); }

    QORVAX_GENERIC_CLASS(KeyedTable, qorvax::Object, "Game.dll", "Game", "KeyedTable`1")
    {
        c.GenericInstance(qorvax::type<Record>);
        c.Field("records", &KeyedTable::records);
        c.Constructor(static_cast<void (KeyedTable::*)()>(&KeyedTable::ctor));
        c.Method(".ctor", static_cast<void (KeyedTable::*)(qorvax::String*)>(&KeyedTable::ctor));
        if constexpr (kBuiltFromRows)
            c.Method(".ctor", static_cast<void (KeyedTable::*)(TextRows*)>(&KeyedTable::ctor));
        c.Method("Add", &KeyedTable::Add);
        c.Method("Get", &KeyedTable::Get);
        c.Property("Records", &KeyedTable::get_Records);
        c.Method("ReadAll", &KeyedTable::ReadAll);
        c.Method("WriteAll", &KeyedTable::WriteAll);
        c.Method("Save", &KeyedTable::Save);
    }

protected:
    // The constructors of a table class deriving from this one (they are not inherited).
    template <class Table, class Builder> static void DeclareConstructors(Builder& c)
    {
        c.Constructor(static_cast<void (Table::*)()>(&Table::ctor));
        c.Method(".ctor", static_cast<void (Table::*)(qorvax::String*)>(&Table::ctor));
        if constexpr (kBuiltFromRows)
            c.Method(".ctor", static_cast<void (Table::*)(TextRows*)>(&Table::ctor));
    }
};
} // namespace Game
