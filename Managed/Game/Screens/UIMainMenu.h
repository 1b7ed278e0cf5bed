#pragma once
// The home screen of the game scene, shown and hidden by the scene flow. Its stored fields and
// its showing and hiding so far (showing: the menu on, the transition overlay off); the panels,
// offers, texts and buttons come with the rest of the main menu. Fields of screen classes not built yet hold the
// script base until those classes land.
#include "Kits/Qorvax/Qorvax.h"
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
    TovraEngine::QorvaxBehaviour* guidePanel; // UIGuidePanel
    TovraEngine::GameObject* normalPanelA;
    TovraEngine::GameObject* normalPanelB;
    TovraEngine::GameObject* returnPanel;
    TovraEngine::QorvaxBehaviour* quitPanel;   // UIQuitPanel
    TovraEngine::QorvaxBehaviour* redeemPanel; // UIRedeemCodePanel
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

    void ShowMenu()
    {
        get_gameObject()->SetActive(true);
        if (!TovraEngine::Object::op_Equality(transitionOverlay, nullptr))
            transitionOverlay->SetActive(false);
    }
    void HideMenu() { get_gameObject()->SetActive(false); }
    bool IsMenuVisible() { return get_gameObject()->get_activeSelf(); }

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
        c.Method("ShowMenu", &UIMainMenu::ShowMenu);
        c.Method("HideMenu", &UIMainMenu::HideMenu);
        c.Method("IsMenuVisible", &UIMainMenu::IsMenuVisible);
    }
};
} // namespace Game
