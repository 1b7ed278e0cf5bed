#pragma once
// Shows the stored service values on in-world labels, switches objects and toggles by the game
// services' ready flag, loads scenes by name and starts the game services' operations.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/TextureToggle.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace Game
{
class ServiceStatusPanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* onObject;
    TovraEngine::GameObject* offObject;
    qorvax::List<TextureToggle*>* toggles;
    TovraEngine::TextMesh* countLabel;
    TovraEngine::TextMesh* stateLabel;

    void LoadScene(qorvax::String* sceneName);
    void InitService();
    void OpenFirst();
    void OpenSecond();
    void Refresh();

    QORVAX_CLASS(ServiceStatusPanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ServiceStatusPanel")
    {
        c.Field("onObject", &ServiceStatusPanel::onObject);
        c.Field("offObject", &ServiceStatusPanel::offObject);
        c.Field("toggles", &ServiceStatusPanel::toggles);
        c.Field("countLabel", &ServiceStatusPanel::countLabel);
        c.Field("stateLabel", &ServiceStatusPanel::stateLabel);
        c.Method("LoadScene", &ServiceStatusPanel::LoadScene);
        c.Method("InitService", &ServiceStatusPanel::InitService);
        c.Method("OpenFirst", &ServiceStatusPanel::OpenFirst);
        c.Method("OpenSecond", &ServiceStatusPanel::OpenSecond);
        c.Method("Refresh", &ServiceStatusPanel::Refresh);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ServiceStatusPanel);
