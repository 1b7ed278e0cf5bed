#pragma once
// The in-game HUD, a scene singleton of the level scene: the time, count and fill of the run, a
// full-screen flash (rising 0 to 1 at 2 a second, held 0.5 s, falling, then hidden), the currency
// and the last game's score, the tap that opens the joystick where the player touches (not on the
// tap-blocking layer, not while it is open), the toggle's sub-screen and the entries to the pause,
// result and share screens. Every control is optional; missing ones are skipped.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Screens/TweenSequencePanel.h"
#include "Managed/Game/Screens/UIJoystick.h"
#include "Managed/Game/Screens/UIPauseScreen.h"
#include "Managed/Game/Screens/UIResultScreen.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/Game/Screens/UISharePanel.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Camera.h"

namespace Game
{
class UIGameHud : public SceneSingleton<UIGameHud>
{
public:
    TovraEngine::UI::Text* timeText;
    TovraEngine::UI::Image* fillImage;
    TovraEngine::UI::Text* countText;
    TovraEngine::UI::Button* pauseButton;
    TovraEngine::UI::Graphic* flashOverlay;
    TovraEngine::Camera* worldCamera;
    TovraEngine::UI::Button* shareButton;
    TovraEngine::UI::Text* lastScoreText;
    TovraEngine::UI::Text* currencyText;
    CanvasTweens::CanvasTween* firstEffect;
    CanvasTweens::CanvasTween* secondEffect;
    UIJoystick* tapScreen;
    UIPauseScreen* pauseScreen;
    TweenSequencePanel* startBanner;
    UIResultScreen* resultScreen;
    TovraEngine::GameObject* marker;
    CanvasTweens::CanvasTween* scoreTween;
    UISharePanel* sharePanel;
    TovraEngine::UI::Toggle* subScreenToggle;
    UIScreen* toggleScreen;
    SmoothedValue* progressValue;
    SmoothedValue* flashAlpha;
    float flashHoldTimer;
    bool flashRising;
    // -100 so that the first frame always writes the texts.
    int64_t shownCurrency;
    int64_t shownLastScore;

    void ctor()
    {
        progressValue = qorvax::New<SmoothedValue>();
        flashAlpha = qorvax::New<SmoothedValue>();
        flashRising = true;
        shownCurrency = -100;
        shownLastScore = -100;
    }

    static constexpr float kFlashRate = 2.0f;
    static constexpr float kFlashHold = 0.5f;

    void OnAwake();
    void ResetHud();
    void HideHud();
    void SetTimeText(float seconds);
    void SetCountText(int32_t count);
    void SetFill(float fraction);
    SmoothedValue* get_ProgressValue() { return progressValue; }
    void SetFlash(bool on);
    void SetMarkerActive(bool active);
    void PlayFirstEffect();
    void PlaySecondEffect();
    void HandleTap();
    void OpenToggleScreen();
    void OnToggleSubScreen(bool on);
    void ShowPause();
    void OpenShare();
    void ShowScoreTexts();
    void UpdateHud();
    void OnApplicationPaused();
    // The engine's message: only a pause asks for the pause screen.
    void OnApplicationPause(bool paused)
    {
        if (paused)
            OnApplicationPaused();
    }

    QORVAX_CLASS(UIGameHud, SceneSingleton<UIGameHud>, "Game.dll", "Game", "UIGameHud")
    {
        c.Field("timeText", &UIGameHud::timeText);
        c.Field("fillImage", &UIGameHud::fillImage);
        c.Field("countText", &UIGameHud::countText);
        c.Field("pauseButton", &UIGameHud::pauseButton);
        c.Field("flashOverlay", &UIGameHud::flashOverlay);
        c.Field("worldCamera", &UIGameHud::worldCamera);
        c.Field("shareButton", &UIGameHud::shareButton);
        c.Field("lastScoreText", &UIGameHud::lastScoreText);
        c.Field("currencyText", &UIGameHud::currencyText);
        c.Field("firstEffect", &UIGameHud::firstEffect);
        c.Field("secondEffect", &UIGameHud::secondEffect);
        c.Field("tapScreen", &UIGameHud::tapScreen);
        c.Field("pauseScreen", &UIGameHud::pauseScreen);
        c.Field("startBanner", &UIGameHud::startBanner);
        c.Field("resultScreen", &UIGameHud::resultScreen);
        c.Field("marker", &UIGameHud::marker);
        c.Field("scoreTween", &UIGameHud::scoreTween);
        c.Field("sharePanel", &UIGameHud::sharePanel);
        c.Field("subScreenToggle", &UIGameHud::subScreenToggle);
        c.Field("toggleScreen", &UIGameHud::toggleScreen);
        c.Field("progressValue", &UIGameHud::progressValue);
        c.Field("flashAlpha", &UIGameHud::flashAlpha);
        c.Field("flashHoldTimer", &UIGameHud::flashHoldTimer);
        c.Field("flashRising", &UIGameHud::flashRising);
        c.Field("shownCurrency", &UIGameHud::shownCurrency);
        c.Field("shownLastScore", &UIGameHud::shownLastScore);
        c.Constructor(&UIGameHud::ctor);
        c.Method("OnAwake", &UIGameHud::OnAwake);
        c.Method("Awake", &UIGameHud::OnAwake);
        c.Method("ResetHud", &UIGameHud::ResetHud);
        c.Method("HideHud", &UIGameHud::HideHud);
        c.Method("SetTimeText", &UIGameHud::SetTimeText);
        c.Method("SetCountText", &UIGameHud::SetCountText);
        c.Method("SetFill", &UIGameHud::SetFill);
        c.Property("ProgressValue", &UIGameHud::get_ProgressValue);
        c.Method("SetFlash", &UIGameHud::SetFlash);
        c.Method("SetMarkerActive", &UIGameHud::SetMarkerActive);
        c.Method("PlayFirstEffect", &UIGameHud::PlayFirstEffect);
        c.Method("PlaySecondEffect", &UIGameHud::PlaySecondEffect);
        c.Method("HandleTap", &UIGameHud::HandleTap);
        c.Method("OpenToggleScreen", &UIGameHud::OpenToggleScreen);
        c.Method("OnToggleSubScreen", &UIGameHud::OnToggleSubScreen);
        c.Method("ShowPause", &UIGameHud::ShowPause);
        c.Method("OpenShare", &UIGameHud::OpenShare);
        c.Method("ShowScoreTexts", &UIGameHud::ShowScoreTexts);
        c.Method("UpdateHud", &UIGameHud::UpdateHud);
        c.Method("Update", &UIGameHud::UpdateHud);
        c.Method("OnApplicationPaused", &UIGameHud::OnApplicationPaused);
        c.Method("OnApplicationPause", &UIGameHud::OnApplicationPause);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIGameHud);
