#pragma once
// Typed loads from the game's built-in resources. So far the text-asset load the table files use.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/AsyncRequests.h"

namespace Game
{
class ResourceUtil : public qorvax::Object
{
public:
    // The asset under the path when it is a text asset (or of a class derived from it); none for
    // an absent or empty path (nothing is loaded), for a missing asset and for one of another kind.
    static TovraEngine::TextAsset* LoadTextAsset(qorvax::String* path);

    QORVAX_CLASS(ResourceUtil, qorvax::Object, "Game.dll", "Game", "ResourceUtil")
    {
        c.Sealed();
        c.Method("LoadTextAsset", &ResourceUtil::LoadTextAsset);
    }
};
} // namespace Game
