#pragma once
// The ordered data table: level records in file (or row) order, and the top value, the largest
// second value among them (1.0 until a record raises it; it never falls). Its file is a 32-bit
// record count, then the records in list order.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/LevelRecord.h"
#include "Managed/Game/Data/TableRows.h"

namespace Game
{
class LevelTable : public qorvax::Object
{
public:
    qorvax::List<LevelRecord*>* records;
    float topValue;

    void ctor();
    // Filled from the built-in text asset of that name (missing: empty; damaged: the records
    // before the damage, logged).
    void ctor(qorvax::String* resourceName);
    // One record per row; a row that will not do raises and the table is dropped.
    void ctor(TextRows* rows);

    void ReadAll(qorvax::BinaryReader* reader);
    void WriteAll(qorvax::BinaryWriter* writer);
    // Into the tools output folder under that file name; false when the name or folder will not do.
    bool Save(qorvax::String* fileName);

    // The first record, in order, whose threshold is above the value; the last when none is; null
    // for an empty table.
    LevelRecord* FindFirstAbove(float value);
    // The record at position level − 1, the level clamped to 1 .. count; null for an empty table.
    LevelRecord* GetByLevel(int32_t level);
    float get_CountAsFloat() { return float(records->get_Count()); }
    float get_TopValue() { return topValue; }
    qorvax::List<LevelRecord*>* get_Records() { return records; }

    QORVAX_CLASS(LevelTable, qorvax::Object, "Game.dll", "Game", "LevelTable")
    {
        c.Field("records", &LevelTable::records);
        c.Field("topValue", &LevelTable::topValue);
        c.Constructor(static_cast<void (LevelTable::*)()>(&LevelTable::ctor));
        c.Method(".ctor", static_cast<void (LevelTable::*)(qorvax::String*)>(&LevelTable::ctor));
        c.Method(".ctor", static_cast<void (LevelTable::*)(TextRows*)>(&LevelTable::ctor));
        c.Method("ReadAll", &LevelTable::ReadAll);
        c.Method("WriteAll", &LevelTable::WriteAll);
        c.Method("Save", &LevelTable::Save);
        c.Method("FindFirstAbove", &LevelTable::FindFirstAbove);
        c.Method("GetByLevel", &LevelTable::GetByLevel);
        c.Property("CountAsFloat", &LevelTable::get_CountAsFloat);
        c.Property("TopValue", &LevelTable::get_TopValue);
        c.Property("Records", &LevelTable::get_Records);
    }

private:
    void Append(LevelRecord* record);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LevelTable);
