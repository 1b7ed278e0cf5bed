#include "Managed/Game/Units/ProgressService.h"

#include <initializer_list>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/UIItemSelectScreen.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressRoutines.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace Game
{
namespace
{
// Text ids of the grant's message: the second counter's, then the currency's.
constexpr int32_t kSecondCounterGrantText = 4;
constexpr int32_t kCurrencyGrantText = 5;
constexpr float kSaveAllWait = 0.5f;
constexpr float kReloadWait = 1.5f;
constexpr float kBuyWait = 0.5f;

template <class Routine> Routine* MakeRoutine(ProgressService* service)
{
    auto* routine = qorvax::New<Routine>();
    routine->service = service;
    return routine;
}

SaveRoutine* Saving(ProgressService* service, std::initializer_list<SavedPart*> parts, float waitSeconds)
{
    auto* routine = MakeRoutine<SaveRoutine>(service);
    routine->parts = qorvax::NewArray<SavedPart*>(intptr_t(parts.size()));
    intptr_t i = 0;
    for (SavedPart* part : parts)
        routine->parts->Data()[i++] = part;
    routine->waitSeconds = waitSeconds;
    return routine;
}
} // namespace

void ProgressService::ctor()
{
    GameDataHub* hub = GameDataHub::get_Instance();
    registry = qorvax::New<qorvax::Dictionary<qorvax::Object*, qorvax::Object*>>();
    slotA = qorvax::New<SlotA>();
    playerSlot = qorvax::New<PlayerSlot>(hub->get_PlayerData());
    itemSlot = qorvax::New<ItemSlot>(hub->get_DataC());
    slotD = qorvax::New<SlotD>(hub->get_DataE());
}

ProgressService* ProgressService::get_Instance()
{
    return PersistentInstance(s_Instance, Literals::kObjectProgressService);
}

void ProgressService::ReloadParts()
{
    s_Loaded = true;
    slotA->Load();
    playerSlot->Load();
    itemSlot->Load();
    slotD->Load();
}

void ProgressService::LoadAllOnce()
{
    if (!s_Loaded)
        ReloadParts();
}

void ProgressService::Register(qorvax::Object* key, qorvax::Object* value)
{
    if (!registry->ContainsKey(key))
        registry->Add(key, value);
}

qorvax::IEnumerator* ProgressService::ReloadAll(TovraEngine::Events::EventCallback<>* callback)
{
    auto* routine = MakeRoutine<ReloadAllRoutine>(this);
    routine->callback = callback;
    return routine;
}

qorvax::IEnumerator* ProgressService::GrantCurrency(int32_t kind, int32_t amount)
{
    auto* routine = MakeRoutine<GrantCurrencyRoutine>(this);
    routine->kind = kind;
    routine->amount = amount;
    return routine;
}

qorvax::IEnumerator* ProgressService::Buy(ItemRecord* item)
{
    auto* routine = MakeRoutine<BuyRoutine>(this);
    routine->item = item;
    return routine;
}

qorvax::String* ProgressService::GrantMessage(int32_t kind, int32_t amount)
{
    qorvax::String* format = RecordLookups::Text(kind == 2 ? kSecondCounterGrantText : kCurrencyGrantText);
    auto* arguments = qorvax::NewArray<qorvax::Object*>(1);
    arguments->Data()[0] = qorvax::BoxValue(amount);
    return qorvax::StringFormat(format, arguments);
}

qorvax::IEnumerator* ProgressService::SaveAll()
{
    return Saving(this, {playerSlot, slotD, slotA, itemSlot}, kSaveAllWait);
}

qorvax::IEnumerator* ProgressService::SavePlayer()
{
    return Saving(this, {playerSlot}, 0.0f);
}

qorvax::IEnumerator* ProgressService::SaveItems()
{
    return Saving(this, {itemSlot}, 0.0f);
}

qorvax::IEnumerator* ProgressService::SaveSlotA()
{
    return Saving(this, {slotA}, 0.0f);
}

qorvax::IEnumerator* ProgressService::SaveSlotAAndPlayer()
{
    return Saving(this, {slotA, playerSlot}, 0.0f);
}

bool ProgressRoutine::Wait(int32_t next, float seconds)
{
    current = seconds > 0.0f ? qorvax::New<TovraEngine::WaitForSeconds>(seconds) : nullptr;
    state = next;
    return true;
}

bool SaveRoutine::MoveNext()
{
    if (state != 0)
        return Finish();
    for (SavedPart* part : *parts)
        part->Save();
    return Wait(1, waitSeconds);
}

bool ReloadAllRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        service->ReloadParts();
        return Wait(1, kReloadWait);
    case 1:
        if (callback != nullptr)
            callback->Invoke();
        return Wait(2);
    default:
        return Finish();
    }
}

bool GrantCurrencyRoutine::MoveNext()
{
    if (state != 0)
        return Finish();
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    if (kind == 2)
        player->AddCounterB(int64_t(amount));
    else
        player->AddCurrency(int64_t(amount));
    service->playerSlot->Save();
    PopupManager::ShowPopup(0, qorvax::StringLiteral(""), ProgressService::GrantMessage(kind, amount), nullptr, nullptr);
    return Wait(1);
}

bool BuyRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        return Wait(1);
    case 1:
    {
        GameDataHub* hub = GameDataHub::get_Instance();
        if (item == nullptr)
            qorvax::RaiseNullReference("Object reference not set to an instance of an object");
        hub->get_DataC()->Add(item->get_Id());
        PlayerData* player = hub->get_PlayerData();
        if (item->get_PriceKind() == PriceKind::SecondCounter)
            player->AddCounterB(-int64_t(item->get_Price()));
        else
            player->AddCurrency(-int64_t(item->get_Price()));
        service->playerSlot->Save();
        service->itemSlot->Save();
        return Wait(2, kBuyWait);
    }
    case 2:
        if (UIItemSelectScreen* screen = AsClass<UIItemSelectScreen>(UIUnitLobby::get_StoredInstance());
            IsPresent(screen))
        {
            screen->ShowItemInfo(item);
            screen->RefreshAll();
        }
        return Finish();
    default:
        return Finish();
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ProgressService);
