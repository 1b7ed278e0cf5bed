#pragma once
// Other units ranked by an amount the owner accumulates for them, highest first; at most one entry
// per live unit. Entries of dead units stay until the owner's next RemoveDead.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class Unit;

class UnitTallyEntry : public qorvax::Object
{
public:
    Unit* Subject;
    int32_t Amount;

    void ctor(Unit* subject, int32_t amount)
    {
        Subject = subject;
        Amount = amount;
    }
    // Higher amounts first; an entry whose unit is gone compares equal to anything.
    static int32_t Compare(UnitTallyEntry* a, UnitTallyEntry* b);

    QORVAX_CLASS(UnitTallyEntry, qorvax::Object, "Game.dll", "Game", "UnitTallyEntry")
    {
        c.Field("Subject", &UnitTallyEntry::Subject);
        c.Field("Amount", &UnitTallyEntry::Amount);
        c.Constructor(&UnitTallyEntry::ctor);
        c.Method("Compare", &UnitTallyEntry::Compare);
    }
};

class UnitTally : public qorvax::Object
{
public:
    using EntryList = qorvax::List<UnitTallyEntry*>;

    EntryList* entries;

    void ctor() { entries = qorvax::New<EntryList>(); }

    void Add(Unit* unit, int32_t amount);
    Unit* GetTop() { return entries->get_Count() == 0 ? nullptr : entries->get_Item(0)->Subject; }
    void RemoveDead();
    EntryList* get_Entries() { return entries; }

    QORVAX_CLASS(UnitTally, qorvax::Object, "Game.dll", "Game", "UnitTally")
    {
        c.Field("entries", &UnitTally::entries, qorvax::kFieldPrivate);
        c.Constructor(&UnitTally::ctor);
        c.Method("Add", &UnitTally::Add);
        c.Method("GetTop", &UnitTally::GetTop);
        c.Method("RemoveDead", &UnitTally::RemoveDead);
        c.Property("Entries", &UnitTally::get_Entries);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitTallyEntry);
QORVAX_DESCRIBED_IN_SOURCE(Game::UnitTally);
