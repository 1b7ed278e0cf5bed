#pragma once
// The unit kind table (the registry's further table 7): unit kind records by primary key, then by
// secondary key, both ascending. The first record of a pair wins, from a file and from rows alike.
// Its file is a 32-bit record count, then the records in key order.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/Units/UnitKindRecord.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UnitKindTable : public qorvax::Object
{
public:
    using SecondaryMap = qorvax::SortedDictionary<int32_t, UnitKindRecord*>;
    using PrimaryMap = qorvax::SortedDictionary<int32_t, SecondaryMap*>;

    PrimaryMap* records;

    void ctor() { records = qorvax::New<PrimaryMap>(); }
    // Filled from the built-in text asset of that name (missing: empty; damaged: the records
    // before the damage, logged).
    void ctor(qorvax::String* resourceName);
    // One record per row, in order; a row that will not do raises and the table is dropped.
    void ctor(TextRows* rows);

    // Adds the record unless its pair is taken; a null record is ignored.
    void Add(UnitKindRecord* record);
    // The record of the pair, or null.
    UnitKindRecord* Lookup(int32_t primaryKey, int32_t secondaryKey);
    PrimaryMap* get_Records() { return records; }
    // The number of records over every primary key.
    int32_t get_Count();

    void Read(qorvax::BinaryReader* reader);
    void Write(qorvax::BinaryWriter* writer);
    // Into the tools output folder under that file name; false when the name or folder will not do.
    bool Save(qorvax::String* fileName);

    QORVAX_CLASS(UnitKindTable, qorvax::Object, "Game.dll", "Game", "UnitKindTable")
    {
        c.Field("records", &UnitKindTable::records);
        c.Constructor(static_cast<void (UnitKindTable::*)()>(&UnitKindTable::ctor));
        c.Method(".ctor", static_cast<void (UnitKindTable::*)(qorvax::String*)>(&UnitKindTable::ctor));
        c.Method(".ctor", static_cast<void (UnitKindTable::*)(TextRows*)>(&UnitKindTable::ctor));
        c.Method("Add", &UnitKindTable::Add);
        c.Method("Lookup", &UnitKindTable::Lookup);
        c.Property("Records", &UnitKindTable::get_Records);
        c.Property("Count", &UnitKindTable::get_Count);
        c.Method("Read", &UnitKindTable::Read);
        c.Method("Write", &UnitKindTable::Write);
        c.Method("Save", &UnitKindTable::Save);
    }
};

// A unit kind record resolved from its pair in the registry's unit kind table; the candidates of
// a unit's targeting.
class UnitKindRef : public qorvax::Object
{
public:
    UnitKindRecord* record;

    // The pair looked up in the registry's unit kind table; null when the pair (or the table) is
    // missing.
    void ctor(int32_t primaryKey, int32_t secondaryKey);
    void ctor(UnitKindRecord* kind)
    {
        if (kind != nullptr)
            record = kind;
    }

    UnitKindRecord* get_Record() { return record; }
    // A null record is ignored.
    void set_Record(UnitKindRecord* kind)
    {
        if (kind != nullptr)
            record = kind;
    }
    // True when a is null or destroyed, else whether b is.
    static bool AnyMissing(TovraEngine::Object* a, TovraEngine::Object* b);

    QORVAX_CLASS(UnitKindRef, qorvax::Object, "Game.dll", "Game", "UnitKindRef")
    {
        c.Field("record", &UnitKindRef::record);
        c.Method(".ctor", static_cast<void (UnitKindRef::*)(int32_t, int32_t)>(&UnitKindRef::ctor));
        c.Method(".ctor", static_cast<void (UnitKindRef::*)(UnitKindRecord*)>(&UnitKindRef::ctor));
        c.Property("Record", &UnitKindRef::get_Record, &UnitKindRef::set_Record);
        c.Method("AnyMissing", &UnitKindRef::AnyMissing);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitKindTable);
QORVAX_DESCRIBED_IN_SOURCE(Game::UnitKindRef);
