#include "Managed/Game/Screens/ShopPanel.h"

#include <string>

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/ItemCarousel.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// The shop's own kind of price: the in-game currency.
constexpr int32_t kSoldForCurrency = 1;

CreatureRecord* ShopRow(int32_t id)
{
    CreatureTable* table = DataTableRegistry::get_Instance()->get_CreatureTable();
    return table != nullptr ? table->Get(id) : nullptr;
}
void SetButtonActive(te::UI::Button* button, bool active)
{
    if (IsPresent(button))
        button->get_gameObject()->SetActive(active);
}
} // namespace

void ShopPanel::Awake()
{
    SceneSingleton::Awake();
    BindWithClick(selectButton, this, "OnSelect");
    BindWithClick(backButton, this, "OnBack");
    BindWithClick(buyButton, this, "OnBuy");
}

int32_t ShopPanel::ItemAtPosition(int32_t position)
{
    CreatureTable* table = DataTableRegistry::get_Instance()->get_CreatureTable();
    return table != nullptr ? table->IdAtPosition(position + 1) : 1;
}

bool ShopPanel::ReadCarousel()
{
    if (IsPresent(carousel))
    {
        currentPosition = carousel->get_SelectedIndex();
        return true;
    }
    if (!reportedNoCarousel)
        te::Debug::LogError(qorvax::StringNew("ShopPanel: no item carousel is set"));
    reportedNoCarousel = true;
    return false;
}

void ShopPanel::Update()
{
    if (!ReadCarousel())
        return;
    const int32_t id = ItemAtPosition(currentPosition);
    GameDataHub* hub = GameDataHub::get_Instance();
    if (IsPresent(currencyLabel))
        currencyLabel->set_text(qorvax::StringNew(qorvax::FormatInt64(hub->get_PlayerData()->GetCurrency())));
    if (hub->get_DataF()->IsOwned(id))
    {
        SetButtonActive(buyButton, false);
        SetButtonActive(selectButton, true);
        return;
    }
    SetButtonActive(selectButton, false);
    CreatureRecord* row = ShopRow(id);
    if (row == nullptr)
        return;
    const bool forCurrency = row->get_PriceKind() == kSoldForCurrency;
    SetButtonActive(buyButton, forCurrency);
    if (forCurrency && IsPresent(priceLabel))
        priceLabel->set_text(qorvax::StringNew(qorvax::FormatInt64(row->get_Price())));
}

void ShopPanel::OnBuy()
{
    if (!ReadCarousel())
        return;
    const int32_t id = ItemAtPosition(currentPosition);
    CreatureRecord* row = ShopRow(id);
    GameDataHub* hub = GameDataHub::get_Instance();
    // Only currency-priced creatures not yet owned are sold, whatever called the purchase: an
    // owned one would cost its price again for nothing.
    if (row == nullptr || row->get_PriceKind() != kSoldForCurrency || hub->get_DataF()->IsOwned(id))
        return;
    PlayerData* player = hub->get_PlayerData();
    const int64_t price = row->get_Price();
    if (player->GetCurrency() < price)
        return;
    CreatureSave* owned = hub->get_DataF();
    owned->Add(id);
    player->AddCurrency(-price);
    player->Save();
    owned->Save();
    GameServiceManager::get_Instance()->ReportProgress();
    NativePlugin().ReportEvent(Literals::kAnalyticsBuyEvent, qorvax::FormatInt64(id));
    // The bought creature shows unlocked at once.
    carousel->RefreshOwned();
}

void ShopPanel::OnSelect()
{
    if (!ReadCarousel())
        return;
    const int32_t id = ItemAtPosition(currentPosition);
    CreatureSave* owned = GameDataHub::get_Instance()->get_DataF();
    // Only an owned creature can be taken into a run, whatever called the choice.
    if (!owned->IsOwned(id))
        return;
    GameFlow::get_Instance()->StartRun();
    owned->set_SelectedId(id);
    owned->Save();
    GameState::get_Instance()->ChangeState(GameState::kLevel);
}

void ShopPanel::OnBack()
{
    GameState::get_Instance()->ChangeState(GameState::kMenu);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShopPanel);
