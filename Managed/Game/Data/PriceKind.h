#pragma once
// What an item is paid with: the currency or the second counter of the player's progress. An item
// record's category and a composite record's value F hold one.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class PriceKind : int32_t
{
    None = 0,
    Currency = 1,
    SecondCounter = 2,
    Special = 3,
};
QORVAX_ENUM(PriceKind, "Game.dll", "Game", "PriceKind")
{
    c.Value("None", PriceKind::None);
    c.Value("Currency", PriceKind::Currency);
    c.Value("SecondCounter", PriceKind::SecondCounter);
    c.Value("Special", PriceKind::Special);
}
} // namespace Game
