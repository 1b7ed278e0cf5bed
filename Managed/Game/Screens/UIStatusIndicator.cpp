#include "Managed/Game/Screens/UIStatusIndicator.h"

#include <string>

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitBrain.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void SetFill(te::UI::Image* fill, float amount)
{
    if (IsPresent(fill))
        fill->set_fillAmount(amount);
}
} // namespace

void UIStatusIndicator::SetActiveIfChanged(te::GameObject* target, bool active)
{
    if (IsPresent(target) && target->get_activeSelf() != active)
        target->SetActive(active);
}

void UIStatusIndicator::HideIcons()
{
    ShowOnly(nullptr);
}

void UIStatusIndicator::ShowOnly(te::GameObject* shown)
{
    for (te::GameObject* icon : {normalIcon, iconA, iconD, iconC})
        SetActiveIfChanged(icon, icon == shown);
}

void UIStatusIndicator::Blink(te::GameObject* icon)
{
    blinkTimer += te::Time::get_deltaTime();
    if (blinkTimer <= blinkInterval)
        return;
    if (IsPresent(icon))
        SetActiveIfChanged(icon, !icon->get_activeSelf());
    blinkTimer = 0.0f;
}

void UIStatusIndicator::ShowEffect(bool ending, te::GameObject* icon, te::UI::Image* fill, float left)
{
    if (ending)
        Blink(icon);
    else
        ShowOnly(icon);
    SetFill(fill, left);
}

void UIStatusIndicator::UpdateIndicator()
{
    GameFlow* flow = GameFlow::get_Instance();
    PlayerCreature* unit = flow->get_PlayerUnit();
    if (!IsPresent(unit))
        return;
    UnitBrain* brain = unit->get_Brain();
    if (brain == nullptr)
        return;
    if (brain->sizeBoostActive)
        return ShowEffect(brain->sizeBoostEnding, iconA, fillA, brain->sizeBoostLeft);
    if (brain->speedBoostActive)
        return ShowEffect(brain->speedBoostEnding, iconD, fillD, brain->speedBoostLeft);
    if (brain->slowAllActive)
        return ShowEffect(brain->slowAllEnding, iconC, fillC, brain->slowAllLeft);

    CreatureProfile* profile = unit->get_Profile();
    LevelState* levels = profile != nullptr ? profile->levelState : nullptr;
    if (levels == nullptr)
        return;
    if (IsPresent(normalCountText))
        normalCountText->set_text(qorvax::StringNew(std::to_string(levels->get_Constant101() - levels->get_Experience())));
    if (levels->get_Level() < 2)
    {
        SetFill(normalFill, 0.0f);
        ShowOnly(normalIcon);
        return;
    }
    SetFill(normalFill, flow->starvationFraction);
    if (flow->starvationWarning)
        Blink(normalIcon);
    else
        ShowOnly(normalIcon);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIStatusIndicator);
