#include "Managed/Game/Screens/UIResultScreen.h"

#include <string>

#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/UnitPreview.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/ProgressService.h"
#include "Managed/Game/Units/RewardRandom.h"
#include "Managed/Game/Units/UnitAnimator.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
bool IsThere(te::Object* object) { return !te::Object::op_Equality(object, nullptr); }

void SetShown(te::GameObject* object, bool shown)
{
    if (IsThere(object))
        object->SetActive(shown);
}

void SetShown(te::Component* component, bool shown)
{
    if (IsThere(component))
        component->get_gameObject()->SetActive(shown);
}

void SetNumber(te::UI::Text* text, int64_t value)
{
    if (IsThere(text))
        text->set_text(qorvax::StringNew(std::to_string(value)));
}

PlayerData* ResultPlayer() { return GameDataHub::get_Instance()->get_PlayerData(); }

void PlayPreviewState(Unit* preview, const char* state)
{
    if (IsThere(preview) && preview->get_Animator() != nullptr)
        preview->get_Animator()->Play(qorvax::StringLiteral(state), 1.0f, 2);
}

// The gift counter's limit above which the gift amount is drawn again.
constexpr int32_t kGiftRedrawLimit = 5;
// The last game's score from which a finished game raises the gift counter.
constexpr int64_t kGiftScore = 5;
} // namespace

void UIResultScreen::OnAwake()
{
    UIScreen::OnAwake();
    BindWithClick(nextButton, this, "NextAfterResult");
    BindWithClick(continueButton, this, "ContinueForCurrency");
}

void UIResultScreen::ShowResult()
{
    UIScreen::Show();
    finishTimer = 0.0f;
    PlayerData* player = ResultPlayer();
    const int64_t score = GameFlow::get_Instance()->get_RunAmountA();
    player->AddCurrency(score < 0 ? 0 : score);
    player->Save();
    if (GameDataHub::get_Instance()->get_Continue())
    {
        automaticFinish = true;
        SetShown(continueButton, false);
        SetShown(nextButton, false);
    }
    SetNumber(currencyText, player->GetCurrency());
}

void UIResultScreen::HideResult()
{
    UIScreen::Hide();
    UnitPreview::Destroy(previewUnit);
    previewUnit = nullptr;
}

void UIResultScreen::UpdateResult()
{
    UIScreen::OnUpdate();
    if (!automaticFinish)
        return;
    finishTimer += te::Time::get_deltaTime();
    if (finishTimer >= kAutomaticFinishSeconds)
    {
        // Once: a screen that stays active must not count the game again next frame.
        automaticFinish = false;
        FinishGame();
        GameState::get_Instance()->ChangeState(GameState::kMenu);
    }
}

void UIResultScreen::FinishGame()
{
    PlayerData* player = ResultPlayer();
    player->tally0 += 1;
    if (player->GetCounterE() >= kGiftScore)
        player->SetLevel(player->GetLevel() + 1);
    if (player->GetCounterF() < player->GetCounterE())
        player->SetCounterF(player->GetCounterE());
    player->Save();
    GameServiceManager::get_Instance()->ReportProgress();
    if (player->GetLevel() > kGiftRedrawLimit)
        RewardRandom::RerollAmount();
    Hide();
}

void UIResultScreen::NextAfterResult()
{
    FinishGame();
    if (ResultPlayer()->GetCurrency() <= kMenuCurrencyLimit || te::Random::RangeInt(0, 2) == 1)
        GameState::get_Instance()->ChangeState(GameState::kMenu);
    else
        GameState::get_Instance()->ChangeState(GameState::kShop);
}

void UIResultScreen::ContinueForCurrency()
{
    PlayerData* player = ResultPlayer();
    if (player->GetCurrency() < kContinuePrice)
        return;
    player->AddCurrency(-kContinuePrice);
    player->Save();
    GameDataHub::get_Instance()->set_Continue(true);
    GameState::get_Instance()->ChangeState(GameState::kLevel);
    Hide();
}

void UIResultScreen::PresentReward()
{
    SetShown(rewardPanelA, false);
    SetShown(rewardPanelB, true);
    GameFlow* flow = GameFlow::get_Instance();
    CompositeRecord* level = flow->get_LevelRecord();
    const float limit = level != nullptr ? level->get_TimeLimit() : 0.0f;
    // No record or no time limit gives no progress, never a division by zero.
    const float percent = limit > 0.0f ? flow->get_Elapsed() / limit * 100.0f : 0.0f;
    const int32_t secondReward = level != nullptr ? int32_t(percent * float(level->get_SecondCounterReward()) / 100.0f) : 0;
    const int32_t currencyReward = level != nullptr ? int32_t(percent * float(level->get_CurrencyReward()) / 100.0f) : 0;
    const int32_t experienceReward = int32_t(percent * 0.0f / 100.0f);
    SetNumber(secondCounterRewardText, secondReward);
    SetNumber(currencyRewardText, currencyReward);
    SetNumber(experienceRewardText, experienceReward);
    SpawnPreview(0);
    if (IsThere(previewUnit) && previewUnit->get_View() != nullptr)
        previewUnit->get_View()->SetExtraPartVisible(false);
    PlayPreviewState(previewUnit, Literals::kStatePreviewShow);
    // The rewards are added here once; the save that follows only writes them.
    PlayerData* player = ResultPlayer();
    player->SetCounterB(player->GetCounterB() + secondReward);
    player->SetCurrency(player->GetCurrency() + currencyReward);
    CounterSection* experience = GameDataHub::get_Instance()->get_DataB();
    experience->SetValue(experience->get_Value() + experienceReward);
    ProgressService* service = ProgressService::get_Instance();
    service->StartCoroutine_Auto(service->SaveAll());
}

void UIResultScreen::PresentAlternative()
{
    SetShown(rewardPanelA, true);
    SetShown(rewardPanelB, false);
    SpawnPreview(1);
    PlayPreviewState(previewUnit, Literals::kStatePreviewCheers[te::Random::RangeInt(0, 2)]);
}

void UIResultScreen::SpawnPreview(int32_t which)
{
    UnitPreview::Destroy(previewUnit);
    GameFlow* flow = GameFlow::get_Instance();
    SetNumber(firstScoreText, flow->get_RunAmountA());
    SetNumber(secondScoreText, flow->get_RunAmountB());
    previewUnit = UnitPreview::Spawn(which == 1 ? previewParentA : previewParentB);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIResultScreen);
