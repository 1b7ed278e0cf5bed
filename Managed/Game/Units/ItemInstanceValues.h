#pragma once
// The state an owned item carries: six 32-bit fields, the second the item id its record is found
// by. The five-value form (a value, the item id, two values and a 64-bit value) keeps the 64-bit
// value as the fifth (low word) and sixth (high word) fields.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ItemInstanceValues : public qorvax::Object
{
public:
    int32_t value1;
    int32_t itemId;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;

    void ctor() {}
    void ctor(int32_t a, int32_t id, int32_t c, int32_t d, int32_t e, int32_t f)
    {
        value1 = a;
        itemId = id;
        value3 = c;
        value4 = d;
        value5 = e;
        value6 = f;
    }
    void ctor(int32_t a, int32_t id, int32_t c, int32_t d, int64_t wide)
    {
        ctor(a, id, c, d, int32_t(uint32_t(uint64_t(wide))), int32_t(uint32_t(uint64_t(wide) >> 32)));
    }

    int32_t get_ItemId() { return itemId; }
    // The fifth and sixth fields as one 64-bit value.
    int64_t get_WideValue() { return int64_t(uint64_t(uint32_t(value6)) << 32 | uint32_t(value5)); }

    QORVAX_CLASS(ItemInstanceValues, qorvax::Object, "Game.dll", "Game", "ItemInstanceValues")
    {
        c.Field("value1", &ItemInstanceValues::value1);
        c.Field("itemId", &ItemInstanceValues::itemId);
        c.Field("value3", &ItemInstanceValues::value3);
        c.Field("value4", &ItemInstanceValues::value4);
        c.Field("value5", &ItemInstanceValues::value5);
        c.Field("value6", &ItemInstanceValues::value6);
        c.Constructor(static_cast<void (ItemInstanceValues::*)()>(&ItemInstanceValues::ctor));
        c.Method(".ctor", static_cast<void (ItemInstanceValues::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
                              &ItemInstanceValues::ctor));
        c.Method(".ctor", static_cast<void (ItemInstanceValues::*)(int32_t, int32_t, int32_t, int32_t, int64_t)>(
                              &ItemInstanceValues::ctor));
        c.Property("ItemId", &ItemInstanceValues::get_ItemId);
        c.Property("WideValue", &ItemInstanceValues::get_WideValue);
    }
};
} // namespace Game
