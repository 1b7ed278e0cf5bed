#pragma once
// A data section keeping one value and a set of ids (things the player owns or has unlocked),
// each id once, in the order they came. Reading adds to the ids and never removes.
#include "Managed/Game/Data/DataSection.h"

namespace Game
{
class IdEntry : public qorvax::Object
{
public:
    int32_t id;

    void ctor(int32_t value) { id = value; }
    int32_t get_Id() { return id; }

    QORVAX_CLASS(IdEntry, qorvax::Object, "Game.dll", "Game", "IdEntry")
    {
        c.Field("id", &IdEntry::id);
        c.Constructor(&IdEntry::ctor);
        c.Property("Id", &IdEntry::get_Id);
    }
};

class IdListSection : public DataSection
{
public:
    int32_t value;
    qorvax::List<IdEntry*>* entries;

    void ctor()
    {
        DataSection::ctor();
        entries = qorvax::New<qorvax::List<IdEntry*>>();
    }

    bool Contains(int32_t id);
    // Appends the id unless it is there.
    void Add(int32_t id);
    void ResetValue() { value = 0; }
    int32_t get_Value() { return value; }
    void set_Value(int32_t v) { value = v; }
    qorvax::List<IdEntry*>* get_Entries() { return entries; }

    // The value (0 when missing), then each listed id through Add.
    void FromDictionary() override;
    void ToDictionary() override;

    QORVAX_CLASS(IdListSection, DataSection, "Game.dll", "Game", "IdListSection")
    {
        c.Field("value", &IdListSection::value);
        c.Field("entries", &IdListSection::entries);
        c.Constructor(&IdListSection::ctor);
        c.Method("Contains", &IdListSection::Contains);
        c.Method("Add", &IdListSection::Add);
        c.Method("ResetValue", &IdListSection::ResetValue);
        c.Property("Value", &IdListSection::get_Value, &IdListSection::set_Value);
        c.Property("Entries", &IdListSection::get_Entries);
        c.VirtualMethod("FromDictionary", &IdListSection::FromDictionary);
        c.VirtualMethod("ToDictionary", &IdListSection::ToDictionary);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::IdEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::IdListSection);
