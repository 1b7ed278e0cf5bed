#pragma once
// The panel that names a special prey when the creature eats it: made once from its prefab under
// the canvas tagged as the root, then shown with the name of the actor record of the id it is
// given. Without its prefab or the canvas it logs once per call and shows nothing.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class InfoService : public Singleton<InfoService>
{
public:
    TovraEngine::GameObject* panel;
    int32_t shownId;

    void ctor() { Singleton::ctor(); }

    void ShowFor(int32_t dataId);
    int32_t get_ShownId() { return shownId; }
    TovraEngine::GameObject* get_Panel() { return panel; }

    QORVAX_CLASS(InfoService, Singleton<InfoService>, "Game.dll", "Game", "InfoService")
    {
        c.Field("panel", &InfoService::panel, qorvax::kFieldPrivate);
        c.Field("shownId", &InfoService::shownId, qorvax::kFieldPrivate);
        c.Constructor(&InfoService::ctor);
        c.Method("ShowFor", &InfoService::ShowFor);
        c.Property("ShownId", &InfoService::get_ShownId);
        c.Property("Panel", &InfoService::get_Panel);
    }

private:
    // The panel, made when there is none (a destroyed one counts as none).
    bool EnsurePanel();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::InfoService);
