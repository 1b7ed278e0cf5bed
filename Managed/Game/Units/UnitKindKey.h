#pragma once
// The two keys of a unit kind record, as creature and actor kind records list their skills.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class UnitKindKey : public qorvax::Object
{
public:
    int32_t first;
    int32_t second;

    void ctor(int32_t firstKey, int32_t secondKey)
    {
        first = firstKey;
        second = secondKey;
    }

    QORVAX_CLASS(UnitKindKey, qorvax::Object, "Game.dll", "Game", "UnitKindKey")
    {
        c.Field("first", &UnitKindKey::first);
        c.Field("second", &UnitKindKey::second);
        c.Method(".ctor", &UnitKindKey::ctor);
    }
};
} // namespace Game
