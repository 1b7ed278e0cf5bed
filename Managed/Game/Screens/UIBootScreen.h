#pragma once
// The boot scene's controller. Its stored field so far; its behaviour comes with the entry scenes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIBootScreen : public TovraEngine::QorvaxBehaviour
{
public:
    float elapsed;

    QORVAX_CLASS(UIBootScreen, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIBootScreen")
    {
        c.Field("elapsed", &UIBootScreen::elapsed);
    }
};
} // namespace Game
