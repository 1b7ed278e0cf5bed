#include "Managed/SampleScripts/ShopReporter.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Screens/ItemCarousel.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/SceneManagement.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void ShopReporter::Start()
{
    te::Object::DontDestroyOnLoad(get_gameObject());
    Game::DataTableRegistry::get_Instance()->LoadAll();
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    hub->LoadAll();
    Game::PlayerData* player = hub->get_PlayerData();
    if (player->GetCurrency() != 0)
        return;
    player->AddCurrency(grantAmount);
    player->Save();
    ScriptPrint("ShopReporter", "granted %d", grantAmount);
}

void ShopReporter::Update()
{
    const float now = te::Time::get_time();
    Game::GameDataHub* hub = Game::GameDataHub::get_Instance();
    const int32_t state = Game::GameState::get_Instance()->get_State();
    if (state != shownState)
    {
        shownState = state;
        ScriptPrint("ShopReporter", "%.2f: state %d", now, state);
    }
    const int64_t currency = hub->get_PlayerData()->GetCurrency();
    if (currency != shownCurrency)
    {
        shownCurrency = currency;
        ScriptPrint("ShopReporter", "%.2f: currency %lld", now, static_cast<long long>(currency));
    }
    Game::CreatureSave* owned = hub->get_DataF();
    if (owned->get_Count() != shownOwned)
    {
        shownOwned = owned->get_Count();
        std::string ids;
        for (int32_t i = 0; i < owned->get_Count(); ++i)
            ids += (i > 0 ? ", " : "") + std::to_string(owned->get_OwnedIds()->get_Item(i));
        ScriptPrint("ShopReporter", "%.2f: owned [%s]", now, ids.c_str());
    }
    Game::ShopPanel* shop = Game::ShopPanel::get_StoredInstance();
    if (!te::Object::op_Equality(shop, nullptr) && shop->get_gameObject()->get_activeInHierarchy() &&
        !te::Object::op_Equality(shop->carousel, nullptr))
    {
        Game::ItemCarousel* carousel = shop->carousel;
        const int32_t front = carousel->get_SelectedIndex();
        if (front != shownFront)
        {
            shownFront = front;
            ScriptPrint("ShopReporter", "%.2f: front position %d, creature %d", now, front + 1,
                        Game::DataTableRegistry::get_Instance()->get_CreatureTable()->IdAtPosition(front + 1));
        }
        if (wasMoving && !carousel->moving)
            ScriptPrint("ShopReporter", "%.2f: snapped at %.2f degrees", now,
                        carousel->get_transform()->get_eulerAngles().y);
        wasMoving = carousel->moving;
    }
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    if (!runReported && !te::Object::op_Equality(flow->get_PlayerUnit(), nullptr))
    {
        runReported = true;
        Game::UnitDataRecord* record = flow->get_PlayerUnit()->data;
        ScriptPrint("ShopReporter", "%.2f: run in %s, state %d, creature %d, prefab %s", now,
                    te::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUTF8().c_str(), state,
                    record != nullptr ? record->id : 0,
                    record != nullptr && record->text1 != nullptr ? record->text1->ToUTF8().c_str() : "");
    }
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::ShopReporter);
