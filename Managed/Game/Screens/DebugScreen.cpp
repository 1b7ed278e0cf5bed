#include "Managed/Game/Screens/DebugScreen.h"

#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/UnitState.h"
#include "Managed/Game/Units/UnitStats.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
namespace te = TovraEngine;

void DebugScreen::OnAwake()
{
    ScreenPanel::OnAwake();
    for (te::UI::Selectable* locked : {lockedA, lockedB, lockedC, lockedD})
        if (!te::Object::op_Equality(locked, nullptr))
            locked->set_interactable(false);
    if (!te::Object::op_Equality(toggleButton, nullptr))
        toggleButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<DebugScreen>()->GetMethod("Toggle")));
    if (!te::Object::op_Equality(finishButton, nullptr))
        finishButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<DebugScreen>()->GetMethod("FinishAllActors")));
}

void DebugScreen::FinishAllActors()
{
    UnitSpawner::get_Instance()->get_MainGroup()->ForEach([](int32_t, Unit* unit) {
        if (!Unit::IsAlive(unit) || unit->get_Stats() == nullptr)
            return;
        unit->get_Stats()->get_HitPoints()->SetValue(0);
        unit->ChangeState(UnitState::Held, nullptr);
    });
}

void DebugScreen::Toggle()
{
    SwitchMode();
    const bool wasExpanded = expanded;
    expanded = !expanded;
    if (te::Object::op_Equality(target, nullptr))
        return;
    if (wasExpanded)
        target->SwitchMode();
    else
        target->Show();
}

bool DebugInfo::get_DeveloperConsoleVisible()
{
    return te::Debug::get_developerConsoleVisible();
}

void DebugInfo::set_DeveloperConsoleVisible(bool value)
{
    te::Debug::set_developerConsoleVisible(value);
}

bool DebugInfo::get_IsDebugBuild()
{
    return te::Debug::get_isDebugBuild();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DebugScreen);
QORVAX_DESCRIBE_CLASS(Game::DebugInfo);
