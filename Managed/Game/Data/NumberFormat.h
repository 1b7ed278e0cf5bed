#pragma once
// Number texts of the screens: whole numbers with group separators in the invariant culture.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class NumberFormat : public qorvax::Object
{
public:
    static qorvax::String* FormatInt(int32_t value);
    static qorvax::String* FormatLong(int64_t value);

    QORVAX_CLASS(NumberFormat, qorvax::Object, "Game.dll", "Game", "NumberFormat")
    {
        c.Sealed();
        c.Method("FormatInt", &NumberFormat::FormatInt);
        c.Method("FormatLong", &NumberFormat::FormatLong);
    }
};
} // namespace Game
