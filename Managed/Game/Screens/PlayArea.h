#pragma once
// The walkable area of a level, a scene singleton. Its stored fields so far; its behaviour comes
// with the play area.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
class PlayArea : public SceneSingleton<PlayArea>
{
public:
    TovraEngine::Object* placeholder;
    TovraEngine::Collider* area;

    QORVAX_CLASS(PlayArea, SceneSingleton<PlayArea>, "Game.dll", "Game", "PlayArea")
    {
        c.Field("placeholder", &PlayArea::placeholder);
        c.Field("area", &PlayArea::area);
    }
};
} // namespace Game
