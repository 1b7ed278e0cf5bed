#pragma once
// The screen a finished run shows: the run's first score paid into the currency, a continue for
// 10 currency, the progress rewards with a preview of the player's unit, and the finish that
// counts the game, raises the gift counter and keeps the best score. After a continue the screen
// finishes by itself 2 s after showing. Missing texts, buttons and parents are skipped.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class UIResultScreen : public UIScreen
{
public:
    static constexpr int64_t kContinuePrice = 10;
    static constexpr int64_t kMenuCurrencyLimit = 100;
    static constexpr float kAutomaticFinishSeconds = 2.0f;

    TovraEngine::UI::Button* nextButton;
    TovraEngine::UI::Button* continueButton;
    TovraEngine::GameObject* rewardPanelA;
    TovraEngine::GameObject* rewardPanelB;
    TovraEngine::Transform* previewParentA;
    TovraEngine::Transform* previewParentB;
    TovraEngine::UI::Text* experienceRewardText;
    TovraEngine::UI::Text* firstScoreText;
    TovraEngine::UI::Text* secondScoreText;
    TovraEngine::UI::Text* currencyRewardText;
    TovraEngine::UI::Text* secondCounterRewardText;
    Unit* previewUnit;
    TovraEngine::UI::Text* currencyText;
    float finishTimer;
    bool automaticFinish;

    void OnAwake() override;
    void Show() override { ShowResult(); }
    void Hide() override { HideResult(); }
    void OnUpdate() override { UpdateResult(); }
    void ShowResult();
    void HideResult();
    void UpdateResult();
    void NextAfterResult();
    void ContinueForCurrency();
    void FinishGame();
    void PresentReward();
    void PresentAlternative();
    void SpawnPreview(int32_t which);

    QORVAX_CLASS(UIResultScreen, UIScreen, "Game.dll", "Game", "UIResultScreen")
    {
        c.Field("nextButton", &UIResultScreen::nextButton);
        c.Field("continueButton", &UIResultScreen::continueButton);
        c.Field("rewardPanelA", &UIResultScreen::rewardPanelA);
        c.Field("rewardPanelB", &UIResultScreen::rewardPanelB);
        c.Field("previewParentA", &UIResultScreen::previewParentA);
        c.Field("previewParentB", &UIResultScreen::previewParentB);
        c.Field("experienceRewardText", &UIResultScreen::experienceRewardText);
        c.Field("firstScoreText", &UIResultScreen::firstScoreText);
        c.Field("secondScoreText", &UIResultScreen::secondScoreText);
        c.Field("currencyRewardText", &UIResultScreen::currencyRewardText);
        c.Field("secondCounterRewardText", &UIResultScreen::secondCounterRewardText);
        c.Field("previewUnit", &UIResultScreen::previewUnit);
        c.Field("currencyText", &UIResultScreen::currencyText);
        c.Field("finishTimer", &UIResultScreen::finishTimer);
        c.Field("automaticFinish", &UIResultScreen::automaticFinish);
        c.VirtualMethod("OnAwake", &UIResultScreen::OnAwake);
        c.VirtualMethod("Show", &UIResultScreen::Show);
        c.VirtualMethod("Hide", &UIResultScreen::Hide);
        c.VirtualMethod("OnUpdate", &UIResultScreen::OnUpdate);
        c.Method("ShowResult", &UIResultScreen::ShowResult);
        c.Method("HideResult", &UIResultScreen::HideResult);
        c.Method("UpdateResult", &UIResultScreen::UpdateResult);
        c.Method("NextAfterResult", &UIResultScreen::NextAfterResult);
        c.Method("ContinueForCurrency", &UIResultScreen::ContinueForCurrency);
        c.Method("FinishGame", &UIResultScreen::FinishGame);
        c.Method("PresentReward", &UIResultScreen::PresentReward);
        c.Method("PresentAlternative", &UIResultScreen::PresentAlternative);
        c.Method("SpawnPreview", &UIResultScreen::SpawnPreview);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIResultScreen);
