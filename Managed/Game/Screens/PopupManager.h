#pragma once
// Makes popups and the waiting indicator from their prefabs under the canvas tagged as the
// screens' root, over any screen. A missing canvas or prefab gives none, with no message.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Screens/UIPopup.h"

namespace Game
{
class PopupManager : public Singleton<PopupManager>
{
public:
    // Made on first show, then only switched on and off.
    TovraEngine::GameObject* waitingIndicator;

    // A popup set up for the mode (1 two buttons, 0 one) at local depth -500, or none; a prefab
    // without a UIPopup is destroyed at once.
    static UIPopup* ShowPopup(int32_t mode, qorvax::String* title, qorvax::String* message,
                              TovraEngine::Events::EventCallback<>* onYes, TovraEngine::Events::EventCallback<>* onNo);
    void DestroyPopup(UIPopup* popup);

    QORVAX_CLASS(PopupManager, Singleton<PopupManager>, "Game.dll", "Game", "PopupManager")
    {
        c.Field("waitingIndicator", &PopupManager::waitingIndicator);
        c.Method("ShowPopup", &PopupManager::ShowPopup);
        c.Method("DestroyPopup", &PopupManager::DestroyPopup);
    }
};

// The waiting indicator over the instance PopupManager keeps; the service requests show it before
// and hide it after their work.
class WaitingIndicator : public qorvax::Object
{
public:
    static void Show();
    static void Hide();

    QORVAX_CLASS(WaitingIndicator, qorvax::Object, "Game.dll", "Game", "WaitingIndicator")
    {
        c.Sealed();
        c.Method("Show", &WaitingIndicator::Show);
        c.Method("Hide", &WaitingIndicator::Hide);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PopupManager);
QORVAX_DESCRIBED_IN_SOURCE(Game::WaitingIndicator);
