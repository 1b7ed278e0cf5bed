#pragma once
// An item in the player's hands: its record from the registry's item table (null for an unknown
// id), its state, and the extra its record's values A and B name (only when value A is not 0).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemExtra.h"
#include "Managed/Game/Data/ItemRecord.h"
#include "Managed/Game/Units/ItemInstanceValues.h"

namespace Game
{
class ItemInstance : public qorvax::Object
{
public:
    ItemRecord* record;
    ItemInstanceValues* state;
    ItemExtra* extra;

    // By item id alone: no state.
    void ctor(int32_t itemId) { Init(itemId); }
    // A fresh state (all zero), its item id looked up.
    void ctor()
    {
        state = qorvax::New<ItemInstanceValues>();
        Init(state->itemId);
    }
    void ctor(int32_t value, int32_t itemId, int32_t c, int32_t d, int64_t wide)
    {
        Init(itemId);
        state = qorvax::New<ItemInstanceValues>(value, itemId, c, d, wide);
    }

    ItemRecord* get_Record() { return record; }
    ItemInstanceValues* get_State() { return state; }
    ItemExtra* get_Extra() { return extra; }

    QORVAX_CLASS(ItemInstance, qorvax::Object, "Game.dll", "Game", "ItemInstance")
    {
        c.Field("record", &ItemInstance::record);
        c.Field("state", &ItemInstance::state);
        c.Field("extra", &ItemInstance::extra);
        c.Constructor(static_cast<void (ItemInstance::*)(int32_t)>(&ItemInstance::ctor));
        c.Method(".ctor", static_cast<void (ItemInstance::*)()>(&ItemInstance::ctor));
        c.Method(".ctor", static_cast<void (ItemInstance::*)(int32_t, int32_t, int32_t, int32_t, int64_t)>(
                              &ItemInstance::ctor));
        c.Property("Record", &ItemInstance::get_Record);
        c.Property("State", &ItemInstance::get_State);
        c.Property("Extra", &ItemInstance::get_Extra);
    }

private:
    void Init(int32_t itemId);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemInstance);
