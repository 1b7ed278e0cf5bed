#pragma once
// The unit-layer enumeration: one member per family tag, each named after the scenes' layer that
// units of that family are put on.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class UnitLayer : int32_t
{
    Creature = 0,
    Actor = 1,
    Follower = 2,
};
QORVAX_ENUM(UnitLayer, "Game.dll", "Game", "UnitLayer")
{
    c.Value("Creature", UnitLayer::Creature);
    c.Value("Actor", UnitLayer::Actor);
    c.Value("Follower", UnitLayer::Follower);
}
} // namespace Game
