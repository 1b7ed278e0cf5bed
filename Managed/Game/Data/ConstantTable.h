#pragma once
// The constant table: numbered integer values (type code 9) and float values (type code 13), each
// kind in a map of its own, ascending by id; the first entry of an id wins within its kind. Its
// file is a 32-bit entry count, then the typed values: the integers in ascending id order, then
// the floats. The game reads its settings here (integers by GetValue, the scale value as float id
// 1 by GetSecondValue), among them 101, the experience a creature level needs.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/Data/TypedValue.h"

namespace Game
{
class ConstantTable : public qorvax::Object
{
public:
    using IntegerMap = qorvax::SortedDictionary<int32_t, TypedValue<int32_t>*>;
    using FloatMap = qorvax::SortedDictionary<int32_t, TypedValue<float>*>;

    IntegerMap* integerValues;
    FloatMap* floatValues;

    void ctor();
    // Filled from the built-in text asset of that name (missing: empty; damaged: the entries
    // before the damage, logged). An entry of another type code ends the read: its value's size is
    // unknown.
    void ctor(qorvax::String* resourceName);
    // One entry per row: the type code (9 or 13, required), the id and the value; a row that will
    // not do raises and the table is dropped.
    void ctor(TextRows* rows);

    void ReadAll(qorvax::BinaryReader* reader);
    void WriteAll(qorvax::BinaryWriter* writer);
    bool Save(qorvax::String* fileName);

    // The integer of that id; 0 when there is none.
    int32_t GetValue(int32_t id);
    // The float of that id; 0.0 when there is none.
    float GetSecondValue(int32_t id);

    QORVAX_CLASS(ConstantTable, qorvax::Object, "Game.dll", "Game", "ConstantTable")
    {
        c.Field("integerValues", &ConstantTable::integerValues);
        c.Field("floatValues", &ConstantTable::floatValues);
        c.Constructor(static_cast<void (ConstantTable::*)()>(&ConstantTable::ctor));
        c.Method(".ctor", static_cast<void (ConstantTable::*)(qorvax::String*)>(&ConstantTable::ctor));
        c.Method(".ctor", static_cast<void (ConstantTable::*)(TextRows*)>(&ConstantTable::ctor));
        c.Method("ReadAll", &ConstantTable::ReadAll);
        c.Method("WriteAll", &ConstantTable::WriteAll);
        c.Method("Save", &ConstantTable::Save);
        c.Method("GetValue", &ConstantTable::GetValue);
        c.Method("GetSecondValue", &ConstantTable::GetSecondValue);
    }

private:
    template <class T> void Add(qorvax::SortedDictionary<int32_t, TypedValue<T>*>* map, TypedValue<T>* entry)
    {
        if (!map->ContainsKey(entry->identifier))
            map->Add(entry->identifier, entry);
    }
    [[noreturn]] static void RaiseUnknownTypeCode(int32_t code);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ConstantTable);
