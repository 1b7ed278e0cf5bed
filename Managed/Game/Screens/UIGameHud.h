#pragma once
// The in-game HUD, a scene singleton of the level scene. Its stored fields so far; its behaviour
// comes with the HUD. Fields of classes not built yet hold the script base until those classes
// land.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Screens/UIScreen.h"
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
    TovraEngine::QorvaxBehaviour* tapScreen;    // UIJoystick
    TovraEngine::QorvaxBehaviour* pauseScreen;  // UIPauseScreen
    TovraEngine::QorvaxBehaviour* startBanner;  // TweenSequencePanel
    TovraEngine::QorvaxBehaviour* resultScreen; // UIResultScreen
    TovraEngine::GameObject* marker;
    CanvasTweens::CanvasTween* scoreTween;
    TovraEngine::QorvaxBehaviour* sharePanel; // UISharePanel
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

    // Restarts the first effect object's tween, when there is one.
    void PlayFirstEffect()
    {
        if (!TovraEngine::Object::op_Equality(firstEffect, nullptr))
            firstEffect->Restart();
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
        c.Method("PlayFirstEffect", &UIGameHud::PlayFirstEffect);
    }
};
} // namespace Game
