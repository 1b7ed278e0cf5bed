#include "Managed/Game/Screens/UIMainMenu.h"

#include <string>

#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Data/MobileServicesManager.h"
#include "Managed/Game/Data/NumberFormat.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/PrefFlag.h"
#include "Managed/Game/Screens/RewardedAdTimer.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
template <class T> bool IsSet(T* object) { return !te::Object::op_Equality(object, nullptr); }

void SetMenuShown(te::Component* component, bool shown)
{
    if (IsSet(component))
        component->get_gameObject()->SetActive(shown);
}

void SetMenuText(te::UI::Text* text, qorvax::String* value)
{
    if (IsSet(text))
        text->set_text(value);
}

PlayerData* MenuPlayer() { return GameDataHub::get_Instance()->get_PlayerData(); }

void SendMenuEvent(const char* name) { MobileServicesManager::get_Instance()->SendEvent(qorvax::StringLiteral(name)); }
} // namespace

void UIMainMenu::OnAwake()
{
    if (IsSet(guidePanel))
        guidePanel->HideGuide();
    if (IsSet(redeemPanel))
        redeemPanel->HidePanel();
    BindWithClick(playButton, this, "PlayMode2");
    BindWithClick(guideButton, this, "OpenGuide");
    if (IsSet(soundToggle))
        soundToggle->m_OnValueChanged->AddListener(
            te::Events::NewEventCallback<bool>(this, qorvax::ClassOf<UIMainMenu>()->GetMethod("OnSoundToggled")));
    BindWithClick(secondPlayButton, this, "PlayMode3");
    BindWithClick(leaderboardButton, this, "ShowLeaderboards");
    BindWithClick(secondLeaderboardButton, this, "ShowLeaderboards");
    BindWithClick(linkButton, this, "OpenLink");
    BindWithClick(rateButton, this, "RateGame");
    BindWithClick(achievementButton, this, "ShowAchievements");
    BindWithClick(secondAchievementButton, this, "ShowAchievements");
    BindWithClick(videoButton, this, "WatchVideo");
    BindWithClick(giftButton, this, "ClaimGift");
    BindWithClick(redeemButton, this, "OpenRedeem");
    if (UIRedeemCodePanel::AreBothCodesUsed())
        SetMenuShown(redeemButton, false);
    SetMenuShown(secondLeaderboardButton, false);
    SetMenuShown(secondAchievementButton, false);
}

void UIMainMenu::ShowMenu()
{
    get_gameObject()->SetActive(true);
    if (IsSet(guidePanel))
        guidePanel->HideGuide();
    if (IsSet(quitPanel))
        quitPanel->HidePanel();
    if (IsSet(guidePanel) && PrefFlag::Get(Literals::kPrefGuide, true))
        guidePanel->ShowGuide();
    if (IsSet(soundToggle))
        soundToggle->set_isOn(SoundPlayer::get_Instance()->GetSoundVolume() > 0.0f);
    if (IsSet(transitionOverlay))
        transitionOverlay->SetActive(false);
    RefreshOffers();
}

void UIMainMenu::RefreshOffers()
{
    bool giftShown = false;
    if (!s_Return)
    {
        if (MenuPlayer()->GetLevel() > kGiftCounterThreshold)
        {
            SetMenuText(giftAmountText, qorvax::StringNew(std::to_string(PlayerData::GiftAmount)));
            SetMenuShown(videoButton, false);
            giftShown = true;
        }
        else if (te::Random::RangeInt(0, 100) > kVideoOfferDraw)
        {
            SetMenuText(videoAmountText, qorvax::StringNew(std::to_string(kVideoOfferAmount)));
            SetMenuShown(videoButton, true);
        }
        else
            SetMenuShown(videoButton, false);
    }
    else
        SetMenuShown(videoButton, false);
    SetMenuShown(giftButton, giftShown);
    SetMenuShown(rateButton, false);
    const bool normal = !s_Return;
    if (!normal)
        SetMenuText(returnBestScoreText, NumberFormat::FormatLong(MenuPlayer()->GetCounterF()));
    if (IsSet(normalPanelA))
        normalPanelA->SetActive(normal);
    if (IsSet(normalPanelB))
        normalPanelB->SetActive(normal);
    if (IsSet(returnPanel))
        returnPanel->SetActive(!normal);
    s_Return = false;
}

void UIMainMenu::ShowCounter(int64_t value, int64_t& shown, te::UI::Text* text)
{
    if (value == shown)
        return;
    shown = value;
    SetMenuText(text, NumberFormat::FormatLong(value));
}

void UIMainMenu::UpdateMenu()
{
    PlayerData* player = MenuPlayer();
    ShowCounter(player->GetCurrency(), shownCurrency, currencyText);
    ShowCounter(player->GetCounterE(), shownLastScore, lastScoreText);
    ShowCounter(player->GetCounterF(), shownBestScore, bestScoreText);
    if (IsSet(redeemButton) && redeemButton->get_gameObject()->get_activeSelf() && UIRedeemCodePanel::AreBothCodesUsed())
        redeemButton->get_gameObject()->SetActive(false);
    AdDisplayManager::get_Instance()->TryShow();
    UpdateTransition();
}

void UIMainMenu::UpdateTransition()
{
    if (!IsSet(transitionOverlay) || !transitionOverlay->get_activeSelf())
        return;
    const float before = transitionTimer;
    transitionTimer += te::Time::get_deltaTime();
    // Once, in the frame the timer reaches the end: the flow's change may replace the scene only
    // at the next frame, in which the overlay still stands.
    if (before < kTransitionSeconds && transitionTimer >= kTransitionSeconds)
        GameState::get_Instance()->ChangeState(nextState);
}

void UIMainMenu::StartTransition()
{
    transitionTimer = 0.0f;
    if (IsSet(transitionOverlay))
        transitionOverlay->SetActive(true);
    if (transitionAnimations == nullptr)
        return;
    for (int32_t i = 0; i < transitionAnimations->Length(); ++i)
        if (te::Animation* animation = (*transitionAnimations)[i]; IsSet(animation))
            animation->Play(qorvax::StringLiteral(Literals::kClipMenuTransition));
}

void UIMainMenu::PlayMode2()
{
    GameFlow::get_Instance()->StartRun();
    nextState = GameState::kLevel;
    StartTransition();
}

void UIMainMenu::PlayMode3()
{
    nextState = GameState::kShop;
    StartTransition();
}

void UIMainMenu::OpenGuide()
{
    if (IsSet(guidePanel))
        guidePanel->ShowGuide();
}

void UIMainMenu::OnSoundToggled(bool on) { SoundPlayer::get_Instance()->SetSoundOn(on); }

void UIMainMenu::ShowLeaderboards()
{
    GameServiceManager::get_Instance()->ShowLeaderboardOrSignIn();
    SendMenuEvent(Literals::kEventMenuLeaderboards);
}

void UIMainMenu::ShowAchievements() { GameServiceManager::get_Instance()->ShowAchievementsOrSignIn(); }

void UIMainMenu::OpenLink()
{
    te::Application::OpenURL(GameConst::LinkUrl());
    SendMenuEvent(Literals::kEventMenuLink);
}

void UIMainMenu::RateGame()
{
    te::Application::OpenURL(GameConst::RateUrl());
    SetMenuShown(rateButton, false);
    PrefFlag::Set(Literals::kPrefRate, false);
    SendMenuEvent(Literals::kEventMenuRate);
}

void UIMainMenu::WatchVideo()
{
    if (!RewardedAdTimer::get_Instance()->ShowVideo())
        return;
    SetMenuShown(videoButton, false);
    SendMenuEvent(Literals::kEventMenuVideo);
}

void UIMainMenu::ClaimGift()
{
    PlayerData* player = MenuPlayer();
    player->AddCurrency(PlayerData::GiftAmount);
    player->SetLevel(0);
    player->Save();
    SetMenuShown(giftButton, false);
    MobileServicesManager::get_Instance()->SendEvent(qorvax::StringLiteral(Literals::kEventMenuGift),
                                                     qorvax::StringNew(std::to_string(PlayerData::GiftAmount)));
}

void UIMainMenu::OpenRedeem()
{
    if (IsSet(redeemPanel))
        redeemPanel->ShowPanel();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIMainMenu);
