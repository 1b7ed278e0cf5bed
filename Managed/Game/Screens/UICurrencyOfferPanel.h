#pragma once
// The currency offer shared by the menu and the item screens: made from its prefab under the
// tagged canvas on first show. Its two offers start the progress service's grant (the second
// counter, the currency); both read constant 11 for the amount while their captions show
// constants 10 and 11.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UICurrencyOfferPanel : public SceneSingleton<UICurrencyOfferPanel>
{
public:
    static constexpr int32_t kFirstCaptionConstant = 10;
    static constexpr int32_t kSecondCaptionConstant = 11;
    static constexpr int32_t kGrantAmountConstant = 11;
    static constexpr int32_t kCounterBKind = 2;
    static constexpr int32_t kCurrencyKind = 1;

    TovraEngine::UI::Button* firstOfferButton;
    TovraEngine::UI::Button* secondOfferButton;
    TovraEngine::UI::Button* closeButton;
    TovraEngine::UI::Text* firstCaption;
    TovraEngine::UI::Text* secondCaption;
    TovraEngine::UI::Text* firstLabel;
    TovraEngine::UI::Text* secondLabel;
    TovraEngine::UI::Text* thirdLabel;
    TovraEngine::UI::Text* titleText;

    static void ShowPanel();
    static void HidePanel();
    void Awake();
    void Close() { HidePanel(); }
    void GrantCounterB() { Grant(kCounterBKind); }
    void GrantCurrency() { Grant(kCurrencyKind); }

    QORVAX_CLASS(UICurrencyOfferPanel, SceneSingleton<UICurrencyOfferPanel>, "Game.dll", "Game", "UICurrencyOfferPanel")
    {
        c.Field("firstOfferButton", &UICurrencyOfferPanel::firstOfferButton);
        c.Field("secondOfferButton", &UICurrencyOfferPanel::secondOfferButton);
        c.Field("closeButton", &UICurrencyOfferPanel::closeButton);
        c.Field("firstCaption", &UICurrencyOfferPanel::firstCaption);
        c.Field("secondCaption", &UICurrencyOfferPanel::secondCaption);
        c.Field("firstLabel", &UICurrencyOfferPanel::firstLabel);
        c.Field("secondLabel", &UICurrencyOfferPanel::secondLabel);
        c.Field("thirdLabel", &UICurrencyOfferPanel::thirdLabel);
        c.Field("titleText", &UICurrencyOfferPanel::titleText);
        c.Method("ShowPanel", &UICurrencyOfferPanel::ShowPanel);
        c.Method("HidePanel", &UICurrencyOfferPanel::HidePanel);
        c.Method("Awake", &UICurrencyOfferPanel::Awake);
        c.Method("Close", &UICurrencyOfferPanel::Close);
        c.Method("GrantCounterB", &UICurrencyOfferPanel::GrantCounterB);
        c.Method("GrantCurrency", &UICurrencyOfferPanel::GrantCurrency);
    }

private:
    void Grant(int32_t kind);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UICurrencyOfferPanel);
