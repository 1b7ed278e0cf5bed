#include "Managed/Game/Screens/UICurrencyBar.h"

#include <string>

#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/UICurrencyOfferPanel.h"
#include "Managed/Game/Units/GameDataHub.h"

namespace te = TovraEngine;

namespace Game
{
void UICurrencyBar::Awake()
{
    BindWithClick(firstButton, this, "OpenOffer");
    BindWithClick(secondButton, this, "OpenOffer");
}

void UICurrencyBar::Refresh()
{
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    if (!te::Object::op_Equality(currencyText, nullptr))
        currencyText->set_text(qorvax::StringNew(std::to_string(player->GetCurrency())));
    if (!te::Object::op_Equality(secondCounterText, nullptr))
        secondCounterText->set_text(qorvax::StringNew(std::to_string(player->GetCounterB())));
}

void UICurrencyBar::OpenOffer() { UICurrencyOfferPanel::ShowPanel(); }
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UICurrencyBar);
