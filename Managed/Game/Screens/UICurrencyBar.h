#pragma once
// The currency bar of the menu and the item screens: the currency and the second counter as
// plain decimals (written when the bar is switched on and on Refresh); either button opens the
// currency offer.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UICurrencyBar : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* firstButton;
    TovraEngine::UI::Text* currencyText;
    TovraEngine::UI::Button* secondButton;
    TovraEngine::UI::Text* secondCounterText;

    void Awake();
    void Refresh();
    void OpenOffer();

    QORVAX_CLASS(UICurrencyBar, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UICurrencyBar")
    {
        c.Field("firstButton", &UICurrencyBar::firstButton);
        c.Field("currencyText", &UICurrencyBar::currencyText);
        c.Field("secondButton", &UICurrencyBar::secondButton);
        c.Field("secondCounterText", &UICurrencyBar::secondCounterText);
        c.Method("Awake", &UICurrencyBar::Awake);
        c.Method("OnEnable", &UICurrencyBar::Refresh);
        c.Method("Refresh", &UICurrencyBar::Refresh);
        c.Method("OpenOffer", &UICurrencyBar::OpenOffer);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UICurrencyBar);
