#pragma once
// Number texts of the screens: whole numbers with group separators in the invariant culture, and
// large amounts in Korean as groups of four digits, each followed by its unit word.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TextTable;

class NumberFormat : public qorvax::Object
{
public:
    static qorvax::String* FormatInt(int32_t value);
    static qorvax::String* FormatLong(int64_t value);
    // FormatLong's text, but in Korean the four-digit groups most significant first, each filled
    // into its unit word (text table entry 1 for 10^4, 2 for 10^8, 3 for 10^12, 4 for 10^16 with
    // all the higher digits) and the units group plain: the two leading groups, or with `full`
    // every group that is not zero. Raises when the registry holds no text table, in any language.
    static qorvax::String* FormatLocalizedAmount(int64_t amount, bool full);

    QORVAX_CLASS(NumberFormat, qorvax::Object, "Game.dll", "Game", "NumberFormat")
    {
        c.Sealed();
        c.Method("FormatInt", &NumberFormat::FormatInt);
        c.Method("FormatLong", &NumberFormat::FormatLong);
        c.Method("FormatLocalizedAmount", &NumberFormat::FormatLocalizedAmount);
    }

private:
    static qorvax::String* FillUnit(TextTable* texts, int32_t unitTextId, qorvax::String* value);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::NumberFormat);
