#include "Managed/Game/Screens/UIUnitLobby.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Screens/UICurrencyOfferPanel.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/UnitStateMachine.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// The popup texts asking to pay with the second counter and with the currency.
constexpr int32_t kSecondCounterPriceText = 8;
constexpr int32_t kCurrencyPriceText = 9;
// The state a shown preview plays.
constexpr int32_t kPreviewState = 1;

const qorvax::Method* LobbyMethod(const char* name)
{
    return qorvax::ClassOf<UIUnitLobby>()->GetMethod(name);
}

void ListenOnLobby(te::UI::Button* button, UIUnitLobby* lobby, const char* method)
{
    if (IsPresent(button))
        button->get_onClick()->AddListener(te::Events::NewEventCallback<>(lobby, LobbyMethod(method)));
}
} // namespace

void UIUnitLobby::OnAwake()
{
    SceneSingleton::Awake();
    DataTableRegistry::get_Instance()->LoadAll();
    // The current creature, the preview's, is the hub's.
    GameDataHub::get_Instance()->LoadAll();
    ListenOnLobby(firstButton, this, "RunFirstAction");
    ListenOnLobby(secondButton, this, "RunSecondAction");
    ListenOnLobby(thirdButton, this, "RunThirdAction");
    if (IsPresent(dragInput))
    {
        dragInput->listeners->Clear();
        dragInput->listeners->Add(UIDragInput::DragHandler::Create(this, LobbyMethod("RotatePreview")));
    }
}

void UIUnitLobby::OnStartLobby()
{
    if (IsPresent(dragInput))
        dragInput->camera = previewCamera;
    if (IsPresent(fade))
        fade->Play(0, nullptr);
    if (ProgressService::get_Loaded())
        OnReady();
    else
        StartCoroutine_Auto(ProgressService::get_Instance()->ReloadAll(
            te::Events::NewEventCallback<>(this, LobbyMethod("OnReady"))));
}

void UIUnitLobby::RunFirstAction()
{
    SoundPlayer::get_Instance()->PlayClick();
    FirstAction();
}

void UIUnitLobby::RunSecondAction()
{
    SoundPlayer::get_Instance()->PlayClick();
    SecondAction();
}

void UIUnitLobby::RunThirdAction()
{
    SoundPlayer::get_Instance()->PlayClick();
    ThirdAction();
}

void UIUnitLobby::TryBuy(int32_t kind, int32_t price, te::Events::EventCallback<>* onYes,
                         te::Events::EventCallback<>* onNo)
{
    if (kind != 1 && kind != 2)
        return;
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    const int64_t balance = kind == 2 ? player->GetCounterB() : player->GetCurrency();
    if (balance < int64_t(price))
    {
        UICurrencyOfferPanel::ShowPanel();
        return;
    }
    auto* arguments = qorvax::NewArray<qorvax::Object*>(1);
    arguments->Data()[0] = qorvax::BoxValue(price);
    qorvax::String* message =
        qorvax::StringFormat(RecordLookups::Text(kind == 2 ? kSecondCounterPriceText : kCurrencyPriceText), arguments);
    PopupManager::ShowPopup(1, qorvax::StringLiteral(""), message, onYes, onNo);
}

void UIUnitLobby::ShowPreviewUnit(int32_t unitId)
{
    if (IsPresent(previewUnit))
        te::Object::Destroy(previewUnit->get_gameObject());
    previewUnit = nullptr;
    previewAngle = kPreviewStartAngle;
    auto* profile = qorvax::New<CreatureProfile>();
    profile->creatureId = unitId;
    Unit* unit = UnitSpawner::get_Instance()->CreatePlayer(profile, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    if (!IsPresent(unit))
        return;
    previewUnit = unit;
    const int32_t selected = GameDataHub::get_Instance()->get_DataC()->get_Value();
    if (selected > 0 && unit->get_View() != nullptr)
        unit->get_View()->Wear(qorvax::New<ItemInstance>(selected));
    te::Transform* root = unit->get_transform();
    TransformUtil::AttachAndReset(root, previewParent);
    TransformUtil::SetLayerOnDescendants(root, qorvax::StringLiteral(Literals::kLayerPreview));
    if (unit->get_View() != nullptr)
        unit->get_View()->SetDisplayValue(kPreviewDisplayValue);
    ApplyPreviewAngle();
    if (IsPresent(unitNameText) && unit->get_Data() != nullptr)
        unitNameText->set_text(unit->get_Data()->get_LocalizedName());
}

void UIUnitLobby::SetPreviewVisible(bool visible)
{
    if (!IsPresent(previewUnit))
        return;
    previewUnit->get_gameObject()->SetActive(visible);
    if (!previewUnit->IsInState(kPreviewState) && previewUnit->get_StateMachine() != nullptr)
        previewUnit->get_StateMachine()->ChangeState(kPreviewState);
}

void UIUnitLobby::RotatePreview(te::Vector3 delta)
{
    const te::Vector3 direction = te::Vector3::Normalize(delta);
    const float amount = delta.get_magnitude() * kTurnRate * te::Time::get_deltaTime();
    if (te::Vector3::Dot(direction, te::Vector3::get_right()) < 0.0f)
        previewAngle += amount;
    else
        previewAngle -= amount;
    ApplyPreviewAngle();
}

void UIUnitLobby::ApplyPreviewAngle()
{
    if (IsPresent(previewUnit))
        previewUnit->get_transform()->set_localRotation(te::Quaternion::AngleAxis(previewAngle, te::Vector3::get_up()));
}

void UIUnitLobby::CoverAndLeave()
{
    if (IsPresent(fade))
        fade->Play(1, te::Events::NewEventCallback<>(nullptr, LobbyMethod("LoadMainScene")));
}

void UIUnitLobby::LoadMainScene()
{
    te::Application::LoadSceneByName(qorvax::StringLiteral(Literals::kSceneMain));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIUnitLobby);
