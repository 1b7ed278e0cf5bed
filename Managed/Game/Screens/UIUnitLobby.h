#pragma once
// The lobby: a singleton screen of its own scene, covered by a fade while it loads, with a preview
// of the player's creature that the player turns by dragging and three action buttons whose
// actions derived screens give. It builds once the progress service has loaded.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Screens/UIDragInput.h"
#include "Managed/Game/Screens/UIFadeTransition.h"
#include "Managed/Game/Screens/UIItemSlot.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
class UIUnitLobby : public SceneSingleton<UIUnitLobby>
{
public:
    // The preview's angle about the up axis when it is made, degrees.
    static constexpr float kPreviewStartAngle = 200.0f;
    // Degrees a drag turns the preview per unit of drag length and second.
    static constexpr float kTurnRate = 15.0f;
    // The preview view's display value.
    static constexpr int32_t kPreviewDisplayValue = 250;

    TovraEngine::UI::Button* firstButton;
    TovraEngine::UI::Text* unitNameText;
    TovraEngine::UI::Button* secondButton;
    TovraEngine::UI::Button* thirdButton;
    TovraEngine::Object* extra;
    TovraEngine::UI::Text* priceText;
    UITypeBadge* priceBadge;
    UIFadeTransition* fade;
    UIDragInput* dragInput;
    Unit* previewUnit;
    float previewAngle;
    TovraEngine::Transform* previewParent;
    TovraEngine::Camera* previewCamera;

    virtual void OnReady() {}
    virtual void SecondAction() {}
    virtual void ThirdAction() {}
    virtual void FirstAction() {}

    void OnAwake();
    void OnStartLobby();
    void Awake() { OnAwake(); }
    void Start() { OnStartLobby(); }
    // Kind 1 pays with the currency, 2 with the second counter: short of the price, the currency
    // offer panel opens; else a two-button popup asks. Other kinds do nothing.
    static void TryBuy(int32_t kind, int32_t price, TovraEngine::Events::EventCallback<>* onYes,
                       TovraEngine::Events::EventCallback<>* onNo);
    void ShowPreviewUnit(int32_t unitId);
    void SetPreviewVisible(bool visible);
    void RotatePreview(TovraEngine::Vector3 delta);
    void CoverAndLeave();
    static void LoadMainScene();
    Unit* get_PreviewUnit() { return previewUnit; }

    QORVAX_CLASS(UIUnitLobby, SceneSingleton<UIUnitLobby>, "Game.dll", "Game", "UIUnitLobby")
    {
        c.Field("firstButton", &UIUnitLobby::firstButton);
        c.Field("unitNameText", &UIUnitLobby::unitNameText);
        c.Field("secondButton", &UIUnitLobby::secondButton);
        c.Field("thirdButton", &UIUnitLobby::thirdButton);
        c.Field("extra", &UIUnitLobby::extra);
        c.Field("priceText", &UIUnitLobby::priceText);
        c.Field("priceBadge", &UIUnitLobby::priceBadge);
        c.Field("fade", &UIUnitLobby::fade);
        c.Field("dragInput", &UIUnitLobby::dragInput);
        c.Field("previewUnit", &UIUnitLobby::previewUnit, qorvax::kFieldPrivate);
        c.Field("previewAngle", &UIUnitLobby::previewAngle);
        c.Field("previewParent", &UIUnitLobby::previewParent);
        c.Field("previewCamera", &UIUnitLobby::previewCamera);
        c.VirtualMethod("OnReady", &UIUnitLobby::OnReady);
        c.VirtualMethod("SecondAction", &UIUnitLobby::SecondAction);
        c.VirtualMethod("ThirdAction", &UIUnitLobby::ThirdAction);
        c.VirtualMethod("FirstAction", &UIUnitLobby::FirstAction);
        c.Method("OnAwake", &UIUnitLobby::OnAwake);
        c.Method("OnStartLobby", &UIUnitLobby::OnStartLobby);
        c.Method("Awake", &UIUnitLobby::Awake);
        c.Method("Start", &UIUnitLobby::Start);
        c.Method("TryBuy", &UIUnitLobby::TryBuy);
        c.Method("ShowPreviewUnit", &UIUnitLobby::ShowPreviewUnit);
        c.Method("SetPreviewVisible", &UIUnitLobby::SetPreviewVisible);
        c.Method("RotatePreview", &UIUnitLobby::RotatePreview);
        c.Method("CoverAndLeave", &UIUnitLobby::CoverAndLeave);
        c.Method("LoadMainScene", &UIUnitLobby::LoadMainScene);
        c.Property("PreviewUnit", &UIUnitLobby::get_PreviewUnit);
        c.Method("RunFirstAction", &UIUnitLobby::RunFirstAction);
        c.Method("RunSecondAction", &UIUnitLobby::RunSecondAction);
        c.Method("RunThirdAction", &UIUnitLobby::RunThirdAction);
    }

    // The buttons' listeners: the click sound, then the action's virtual slot.
    void RunFirstAction();
    void RunSecondAction();
    void RunThirdAction();

protected:
    // The preview turned to the preview angle about the up axis.
    void ApplyPreviewAngle();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIUnitLobby);
