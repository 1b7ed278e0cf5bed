#include "Managed/Game/Screens/UIGameHud.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/Data/TimeUtil.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/RaycastUtil.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
const qorvax::Method* HudMethod(const char* name)
{
    return qorvax::ClassOf<UIGameHud>()->GetMethod(name);
}

void HideScreen(UIScreen* screen)
{
    if (IsPresent(screen))
        screen->Hide();
}

void Restart(CanvasTweens::CanvasTween* tween)
{
    if (IsPresent(tween))
        tween->Restart();
}

void WriteNumber(te::UI::Text* text, int64_t value)
{
    if (IsPresent(text))
        text->set_text(NumberFormat::FormatLong(value));
}

PlayerData* Player()
{
    return GameDataHub::get_Instance()->get_PlayerData();
}
} // namespace

void UIGameHud::OnAwake()
{
    SceneSingleton::Awake();
    if (IsPresent(scoreTween))
        scoreTween->get_onFinished()->AddListener(te::Events::NewEventCallback<>(this, HudMethod("ShowScoreTexts")));
    DataTableRegistry::get_Instance()->LoadAll();
    if (IsPresent(pauseButton))
        pauseButton->get_onClick()->AddListener(te::Events::NewEventCallback<>(this, HudMethod("ShowPause")));
    if (IsPresent(subScreenToggle))
        subScreenToggle->m_OnValueChanged->AddListener(
            te::Events::NewEventCallback<bool>(this, HudMethod("OnToggleSubScreen")));
    if (IsPresent(shareButton))
        shareButton->get_onClick()->AddListener(te::Events::NewEventCallback<>(this, HudMethod("OpenShare")));
}

void UIGameHud::ResetHud()
{
    get_gameObject()->SetActive(true);
    SetFill(0.0f);
    SetFlash(false);
    progressValue->SetTarget(0.0f);
    progressValue->SetCurrent(0.0f);
    progressValue->SetSpeed(0.0f);
    SetFill(0.0f);
    SetMarkerActive(false);
    if (IsPresent(startBanner))
        startBanner->Hide();
    HideScreen(pauseScreen);
    HideScreen(tapScreen);
    HideScreen(resultScreen);
    if (IsPresent(scoreTween))
        scoreTween->get_gameObject()->SetActive(false);
    if (IsPresent(subScreenToggle))
        subScreenToggle->get_gameObject()->SetActive(false);
    SoundPlayer::get_Instance()->PlayMusic(qorvax::StringLiteral(Literals::kSoundMusic));
}

void UIGameHud::HideHud()
{
    get_gameObject()->SetActive(false);
}

void UIGameHud::SetTimeText(float seconds)
{
    if (!IsPresent(timeText))
        return;
    const int32_t whole = int32_t(seconds);
    timeText->set_text(qorvax::StringFormat(Literals::kFormatHudTime,
                                            {qorvax::BoxValue(TimeUtil::HoursPart(whole)),
                                             qorvax::BoxValue(TimeUtil::MinutesPart(whole)),
                                             qorvax::BoxValue(TimeUtil::SecondsPart(whole))}));
}

void UIGameHud::SetCountText(int32_t count)
{
    if (IsPresent(countText))
        countText->set_text(qorvax::StringFormat(Literals::kFormatHudCount, {qorvax::BoxValue(count)}));
}

void UIGameHud::SetFill(float fraction)
{
    if (IsPresent(fillImage))
        fillImage->set_fillAmount(fraction);
}

void UIGameHud::SetFlash(bool on)
{
    if (!IsPresent(flashOverlay))
        return;
    flashOverlay->get_gameObject()->SetActive(on);
    if (!on)
        return;
    flashAlpha->SetCurrent(0.0f);
    flashAlpha->SetTarget(1.0f);
    flashAlpha->SetRate(kFlashRate);
    flashAlpha->SetSpeed((flashAlpha->get_Target() - flashAlpha->get_Current()) * kFlashRate);
    flashHoldTimer = 0.0f;
    flashRising = true;
}

void UIGameHud::SetMarkerActive(bool active)
{
    SetActiveIfPresent(marker, active);
}

void UIGameHud::PlayFirstEffect()
{
    Restart(firstEffect);
}

void UIGameHud::PlaySecondEffect()
{
    Restart(secondEffect);
}

void UIGameHud::HandleTap()
{
    if (!IsPresent(worldCamera) || !IsPresent(tapScreen) || !te::Input::GetMouseButtonDown(0))
        return;
    const te::Ray ray = worldCamera->ScreenPointToRay(te::Input::get_mousePosition());
    if (RaycastUtil::HitsLayer(ray.get_origin(), ray.get_direction()) || tapScreen->get_IsVisible())
        return;
    tapScreen->ShowAt(ray.get_origin().x, ray.get_origin().y);
}

void UIGameHud::OnToggleSubScreen(bool on)
{
    if (!IsPresent(toggleScreen))
        return;
    if (on)
        toggleScreen->Show();
    else
        toggleScreen->Hide();
}

void UIGameHud::OpenToggleScreen()
{
    if (IsPresent(toggleScreen))
        toggleScreen->Show();
    if (!IsPresent(subScreenToggle))
        return;
    subScreenToggle->get_gameObject()->SetActive(true);
    subScreenToggle->set_isOn(false);
}

void UIGameHud::ShowPause()
{
    if (IsPresent(pauseScreen))
        pauseScreen->Show();
}

void UIGameHud::OnApplicationPaused()
{
    if ((IsPresent(resultScreen) && resultScreen->get_IsVisible()) ||
        (IsPresent(sharePanel) && sharePanel->IsPanelActive()))
        return;
    if (IsPresent(pauseScreen) && !pauseScreen->get_IsVisible())
        pauseScreen->Show();
}

void UIGameHud::OpenShare()
{
    if (IsPresent(sharePanel))
        sharePanel->Open();
}

void UIGameHud::ShowScoreTexts()
{
    WriteNumber(lastScoreText, Player()->GetCounterE());
    WriteNumber(currencyText, GameFlow::get_Instance()->get_RunAmountA());
    if (IsPresent(sharePanel))
        sharePanel->get_gameObject()->SetActive(true);
}

void UIGameHud::UpdateHud()
{
    if (IsPresent(flashOverlay) && flashOverlay->get_gameObject()->get_activeSelf())
    {
        flashAlpha->Update();
        te::Color color = flashOverlay->get_color();
        color.a = flashAlpha->get_Current();
        flashOverlay->set_color(color);
        const bool reached = !flashAlpha->IsChanging();
        if (flashRising && reached)
        {
            flashHoldTimer += te::Time::get_deltaTime();
            if (flashHoldTimer > kFlashHold)
            {
                flashRising = false;
                flashAlpha->SetCurrent(1.0f);
                flashAlpha->SetTarget(0.0f);
                flashAlpha->SetSpeed(kFlashRate);
            }
        }
        else if (!flashRising && reached)
            SetFlash(false);
    }
    const int64_t currency = Player()->GetCurrency();
    if (currency != shownCurrency)
    {
        shownCurrency = currency;
        WriteNumber(currencyText, currency);
    }
    const int64_t lastScore = Player()->GetCounterE();
    if (lastScore != shownLastScore)
    {
        shownLastScore = lastScore;
        WriteNumber(lastScoreText, lastScore);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIGameHud);
