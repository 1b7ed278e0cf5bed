#pragma once
// A pair of arrow buttons: each runs its callback, when one is set. The offset is the owner's
// (the guide panel writes it).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIArrowPair : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* firstButton;
    TovraEngine::UI::Button* secondButton;
    float offset;
    TovraEngine::Events::EventCallback<>* firstCallback;
    TovraEngine::Events::EventCallback<>* secondCallback;

    void Awake();
    void RunFirst()
    {
        if (firstCallback != nullptr)
            firstCallback->Invoke();
    }
    void RunSecond()
    {
        if (secondCallback != nullptr)
            secondCallback->Invoke();
    }

    QORVAX_CLASS(UIArrowPair, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIArrowPair")
    {
        c.Field("firstButton", &UIArrowPair::firstButton);
        c.Field("secondButton", &UIArrowPair::secondButton);
        c.Field("offset", &UIArrowPair::offset);
        c.Field("firstCallback", &UIArrowPair::firstCallback);
        c.Field("secondCallback", &UIArrowPair::secondCallback);
        c.Method("Awake", &UIArrowPair::Awake);
        c.Method("RunFirst", &UIArrowPair::RunFirst);
        c.Method("RunSecond", &UIArrowPair::RunSecond);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIArrowPair);
