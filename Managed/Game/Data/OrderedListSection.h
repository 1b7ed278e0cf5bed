#pragma once
// A data section keeping a list of 32-bit values addressed by 1-based position, grown one position
// at a time, and a companion counter. Reading appends to the list; Clear empties it.
#include "Managed/Game/Data/DataSection.h"

namespace Game
{
class ValueEntry : public qorvax::Object
{
public:
    int32_t value;

    void ctor(int32_t v) { value = v; }
    int32_t get_Value() { return value; }

    QORVAX_CLASS(ValueEntry, qorvax::Object, "Game.dll", "Game", "ValueEntry")
    {
        c.Field("value", &ValueEntry::value);
        c.Constructor(&ValueEntry::ctor);
        c.Property("Value", &ValueEntry::get_Value);
    }
};

// The list's companion: one counter, 0 at first.
class CompanionCounter : public qorvax::Object
{
public:
    int32_t count;

    QORVAX_CLASS(CompanionCounter, qorvax::Object, "Game.dll", "Game", "CompanionCounter")
    {
        c.Field("count", &CompanionCounter::count);
    }
};

class OrderedListSection : public DataSection
{
public:
    qorvax::List<ValueEntry*>* entries;
    CompanionCounter* companion;

    void ctor()
    {
        DataSection::ctor();
        entries = qorvax::New<qorvax::List<ValueEntry*>>();
        companion = qorvax::New<CompanionCounter>();
    }

    // Appends the value only at the next position (the count + 1).
    void Append(int32_t position, int32_t value)
    {
        if (position == entries->get_Count() + 1)
            entries->Add(qorvax::New<ValueEntry>(value));
    }
    bool Has(int32_t position) { return entries->get_Count() >= position; }
    // Null for a position below 1 or past the end.
    ValueEntry* Get(int32_t position)
    {
        return position >= 1 && position <= entries->get_Count() ? entries->get_Item(position - 1) : nullptr;
    }
    bool HasCompanionCount() { return companion->count > 0; }
    qorvax::List<ValueEntry*>* get_Entries() { return entries; }
    CompanionCounter* get_Companion() { return companion; }

    void FromDictionary() override;
    void ToDictionary() override;
    void Clear() override
    {
        DataSection::Clear();
        entries->Clear();
    }

    QORVAX_CLASS(OrderedListSection, DataSection, "Game.dll", "Game", "OrderedListSection")
    {
        c.Field("entries", &OrderedListSection::entries);
        c.Field("companion", &OrderedListSection::companion);
        c.Constructor(&OrderedListSection::ctor);
        c.Method("Append", &OrderedListSection::Append);
        c.Method("Has", &OrderedListSection::Has);
        c.Method("Get", &OrderedListSection::Get);
        c.Method("HasCompanionCount", &OrderedListSection::HasCompanionCount);
        c.Property("Entries", &OrderedListSection::get_Entries);
        c.Property("Companion", &OrderedListSection::get_Companion);
        c.VirtualMethod("FromDictionary", &OrderedListSection::FromDictionary);
        c.VirtualMethod("ToDictionary", &OrderedListSection::ToDictionary);
        c.VirtualMethod("Clear", &OrderedListSection::Clear);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ValueEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::CompanionCounter);
QORVAX_DESCRIBED_IN_SOURCE(Game::OrderedListSection);
