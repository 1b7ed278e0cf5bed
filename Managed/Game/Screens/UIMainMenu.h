#pragma once
// The home screen of the game scene, shown and hidden by the scene flow: the play buttons, the
// game-service views, the link and rating addresses, the sound toggle, the redeem panel, the gift
// or the video offer, the three counters (each written only when it changed), and the 0.8 s
// transition after which the flow moves to the chosen state. Every button plays the click first.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIGuidePanel.h"
#include "Managed/Game/Screens/UIQuitPanel.h"
#include "Managed/Game/Screens/UIRedeemCodePanel.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIMainMenu : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* playButton;
    TovraEngine::UI::Button* guideButton;
    TovraEngine::UI::Toggle* soundToggle;
    TovraEngine::UI::Button* secondPlayButton;
    TovraEngine::UI::Button* leaderboardButton;
    TovraEngine::UI::Button* linkButton;
    TovraEngine::UI::Button* rateButton;
    TovraEngine::UI::Button* achievementButton;
    TovraEngine::UI::Button* extraButtonA;
    TovraEngine::UI::Button* videoButton;
    TovraEngine::UI::Button* giftButton;
    TovraEngine::UI::Button* extraButtonB;
    TovraEngine::UI::Button* redeemButton;
    TovraEngine::UI::Button* secondLeaderboardButton;
    TovraEngine::UI::Button* secondAchievementButton;
    TovraEngine::Object* unreadReference;
    TovraEngine::UI::Text* videoAmountText;
    TovraEngine::UI::Text* giftAmountText;
    TovraEngine::UI::Text* currencyText;
    TovraEngine::UI::Text* lastScoreText;
    TovraEngine::UI::Text* bestScoreText;
    TovraEngine::UI::Text* returnBestScoreText;
    UIGuidePanel* guidePanel;
    TovraEngine::GameObject* normalPanelA;
    TovraEngine::GameObject* normalPanelB;
    TovraEngine::GameObject* returnPanel;
    UIQuitPanel* quitPanel;
    UIRedeemCodePanel* redeemPanel;
    qorvax::Array<TovraEngine::Animation*>* transitionAnimations;
    TovraEngine::GameObject* transitionOverlay;
    float transitionTimer;
    int32_t nextState;
    // -100 so that the first frame always writes the texts.
    int64_t shownCurrency;
    int64_t shownLastScore;
    int64_t shownBestScore;

    static inline bool s_Return = false;

    void ctor()
    {
        nextState = 2;
        shownCurrency = -100;
        shownLastScore = -100;
        shownBestScore = -100;
    }

    static constexpr float kTransitionSeconds = 0.8f;
    static constexpr int32_t kVideoOfferAmount = 30;
    // A draw in 0..99 above this offers the video.
    static constexpr int32_t kVideoOfferDraw = 60;
    // A gift counter above this offers the gift.
    static constexpr int32_t kGiftCounterThreshold = 4;

    void OnAwake();
    void ShowMenu();
    void HideMenu() { get_gameObject()->SetActive(false); }
    bool IsMenuVisible() { return get_gameObject()->get_activeSelf(); }
    static void MarkReturn() { s_Return = true; }
    void RefreshOffers();
    void UpdateMenu();
    void UpdateTransition();
    void StartTransition();

    void PlayMode2();
    void PlayMode3();
    void OpenGuide();
    void OnSoundToggled(bool on);
    void ShowLeaderboards();
    void ShowAchievements();
    void OpenLink();
    void RateGame();
    void WatchVideo();
    void ClaimGift();
    void OpenRedeem();

    QORVAX_CLASS(UIMainMenu, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIMainMenu")
    {
        c.Field("playButton", &UIMainMenu::playButton);
        c.Field("guideButton", &UIMainMenu::guideButton);
        c.Field("soundToggle", &UIMainMenu::soundToggle);
        c.Field("secondPlayButton", &UIMainMenu::secondPlayButton);
        c.Field("leaderboardButton", &UIMainMenu::leaderboardButton);
        c.Field("linkButton", &UIMainMenu::linkButton);
        c.Field("rateButton", &UIMainMenu::rateButton);
        c.Field("achievementButton", &UIMainMenu::achievementButton);
        c.Field("extraButtonA", &UIMainMenu::extraButtonA);
        c.Field("videoButton", &UIMainMenu::videoButton);
        c.Field("giftButton", &UIMainMenu::giftButton);
        c.Field("extraButtonB", &UIMainMenu::extraButtonB);
        c.Field("redeemButton", &UIMainMenu::redeemButton);
        c.Field("secondLeaderboardButton", &UIMainMenu::secondLeaderboardButton);
        c.Field("secondAchievementButton", &UIMainMenu::secondAchievementButton);
        c.Field("unreadReference", &UIMainMenu::unreadReference);
        c.Field("videoAmountText", &UIMainMenu::videoAmountText);
        c.Field("giftAmountText", &UIMainMenu::giftAmountText);
        c.Field("currencyText", &UIMainMenu::currencyText);
        c.Field("lastScoreText", &UIMainMenu::lastScoreText);
        c.Field("bestScoreText", &UIMainMenu::bestScoreText);
        c.Field("returnBestScoreText", &UIMainMenu::returnBestScoreText);
        c.Field("guidePanel", &UIMainMenu::guidePanel);
        c.Field("normalPanelA", &UIMainMenu::normalPanelA);
        c.Field("normalPanelB", &UIMainMenu::normalPanelB);
        c.Field("returnPanel", &UIMainMenu::returnPanel);
        c.Field("quitPanel", &UIMainMenu::quitPanel);
        c.Field("redeemPanel", &UIMainMenu::redeemPanel);
        c.Field("transitionAnimations", &UIMainMenu::transitionAnimations);
        c.Field("transitionOverlay", &UIMainMenu::transitionOverlay);
        c.Field("transitionTimer", &UIMainMenu::transitionTimer);
        c.Field("nextState", &UIMainMenu::nextState);
        c.Field("shownCurrency", &UIMainMenu::shownCurrency);
        c.Field("shownLastScore", &UIMainMenu::shownLastScore);
        c.Field("shownBestScore", &UIMainMenu::shownBestScore);
        c.StaticField("s_Return", &s_Return, qorvax::kFieldPrivate);
        c.Constructor(&UIMainMenu::ctor);
        c.Method("Awake", &UIMainMenu::OnAwake);
        c.Method("Update", &UIMainMenu::UpdateMenu);
        c.Method("OnAwake", &UIMainMenu::OnAwake);
        c.Method("ShowMenu", &UIMainMenu::ShowMenu);
        c.Method("HideMenu", &UIMainMenu::HideMenu);
        c.Method("IsMenuVisible", &UIMainMenu::IsMenuVisible);
        c.Method("MarkReturn", &UIMainMenu::MarkReturn);
        c.Method("RefreshOffers", &UIMainMenu::RefreshOffers);
        c.Method("UpdateMenu", &UIMainMenu::UpdateMenu);
        c.Method("UpdateTransition", &UIMainMenu::UpdateTransition);
        c.Method("StartTransition", &UIMainMenu::StartTransition);
        c.Method("PlayMode2", &UIMainMenu::PlayMode2);
        c.Method("PlayMode3", &UIMainMenu::PlayMode3);
        c.Method("OpenGuide", &UIMainMenu::OpenGuide);
        c.Method("OnSoundToggled", &UIMainMenu::OnSoundToggled);
        c.Method("ShowLeaderboards", &UIMainMenu::ShowLeaderboards);
        c.Method("ShowAchievements", &UIMainMenu::ShowAchievements);
        c.Method("OpenLink", &UIMainMenu::OpenLink);
        c.Method("RateGame", &UIMainMenu::RateGame);
        c.Method("WatchVideo", &UIMainMenu::WatchVideo);
        c.Method("ClaimGift", &UIMainMenu::ClaimGift);
        c.Method("OpenRedeem", &UIMainMenu::OpenRedeem);
    }

private:
    // The value into its text when it differs from the last shown one.
    static void ShowCounter(int64_t value, int64_t& shown, TovraEngine::UI::Text* text);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIMainMenu);
