#pragma once
// The native-services plug-in's share operation as scripts call it: a text, an optional second
// text and a texture, whose pixels the plug-in's share sheet receives top row first.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Texture.h"

namespace Game
{
class ShareSheet : public qorvax::Object
{
public:
    // False, logged, for a missing texture or one the plug-in refuses.
    static bool Share(qorvax::String* text, qorvax::String* extra, TovraEngine::Texture2D* texture);

    QORVAX_CLASS(ShareSheet, qorvax::Object, "Game.dll", "Game", "ShareSheet")
    {
        c.Sealed();
        c.Method("Share", &ShareSheet::Share);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShareSheet);
