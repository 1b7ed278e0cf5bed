#pragma once
// The bundle's settings text asset: "key=value" lines (the key before the first '=', the value
// after it as it stands, a line's end with or without a carriage return). Outside services'
// identifiers and addresses are content, never compiled in; values are never logged, as some are
// codes the player types.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class GameSettings : public qorvax::Object
{
public:
    // The value under the key; the empty text for a key the asset lacks, and when the asset is
    // missing (logged).
    static qorvax::String* Get(const char* key);
    // The value under the key in a settings text; null when no line has the key.
    static qorvax::String* Find(qorvax::String* text, const char* key);

    QORVAX_CLASS(GameSettings, qorvax::Object, "Game.dll", "Game", "GameSettings")
    {
        c.Sealed();
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GameSettings);
