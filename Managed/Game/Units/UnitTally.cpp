#include "Managed/Game/Units/UnitTally.h"

#include "Managed/Game/Units/Unit.h"

namespace Game
{
int32_t UnitTallyEntry::Compare(UnitTallyEntry* a, UnitTallyEntry* b)
{
    if (TovraEngine::Object::op_Equality(a->Subject, nullptr) || TovraEngine::Object::op_Equality(b->Subject, nullptr))
        return 0;
    if (a->Amount > b->Amount)
        return -1;
    return a->Amount == b->Amount ? 0 : 1;
}

void UnitTally::Add(Unit* unit, int32_t amount)
{
    UnitTallyEntry* found = nullptr;
    const int32_t count = entries->get_Count();
    for (int32_t i = 0; i < count && found == nullptr; ++i)
        if (TovraEngine::Object::op_Equality(entries->get_Item(i)->Subject, unit))
            found = entries->get_Item(i);
    if (found != nullptr)
        found->Amount = int32_t(uint32_t(found->Amount) + uint32_t(amount));
    else
        entries->Add(qorvax::New<UnitTallyEntry>(unit, amount));
    // Entries of gone units compare equal to every other, which is no strict order: an insertion
    // sort stays within the list whatever the comparison says, where a library sort need not.
    for (int32_t i = 1; i < entries->get_Count(); ++i)
    {
        UnitTallyEntry* moving = entries->get_Item(i);
        int32_t j = i;
        while (j > 0 && UnitTallyEntry::Compare(moving, entries->get_Item(j - 1)) < 0)
        {
            entries->set_Item(j, entries->get_Item(j - 1));
            --j;
        }
        entries->set_Item(j, moving);
    }
}

void UnitTally::RemoveDead()
{
    int32_t i = 0;
    while (i < entries->get_Count())
    {
        if (Unit::IsAlive(entries->get_Item(i)->Subject))
            ++i;
        else
            entries->RemoveAt(i);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitTallyEntry);
QORVAX_DESCRIBE_CLASS(Game::UnitTally);
