#include "Managed/Game/Units/StatusEffects.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/UnitState.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// Seconds left at which an effect starts warning that it ends.
constexpr float kEndingWarningSeconds = 5.0f;
constexpr int32_t kHoldState = 15;

bool UnitExists(Unit* unit) { return !te::Object::op_Equality(unit, nullptr); }

float TotalSize(Unit* unit) { return unit->get_View()->get_TotalSize(); }
float ViewSize(Unit* unit) { return unit->get_View()->get_Size(); }

UnitAttachedEffect* SpawnVisual(Unit* unit, const char* name, float size, int32_t mode, int32_t attachment)
{
    return NamedObjectSpawner::get_Instance()->SpawnAttached(unit, qorvax::StringNew(name), size, mode, attachment);
}

void RemoveVisual(UnitAttachedEffect*& visual)
{
    if (visual != nullptr)
        NamedObjectSpawner::get_Instance()->Remove(visual->get_Id());
}

void SpawnEndingWarning(Unit* unit) { SpawnVisual(unit, Literals::kEffectEndingWarning, TotalSize(unit), 1, 15); }

// Counts the frame against the duration: the remaining fraction, the ending flag and the one
// warning once 5 s or less are left. True once the duration has passed.
bool CountDown(Unit* unit, float& timer, float duration, float& left, bool& ending, bool& warned)
{
    timer += te::Time::get_deltaTime();
    if (duration > 0.0f)
        left = 1.0f - timer / duration;
    if (duration - timer <= kEndingWarningSeconds)
    {
        ending = true;
        if (!warned)
        {
            warned = true;
            SpawnEndingWarning(unit);
        }
    }
    return timer >= duration;
}

// The plain countdown of hold, invert-controls and panel effects.
void CountPlainly(StatusEffect* effect, float& timer, float duration)
{
    if (effect->get_Finished())
        return;
    if (!UnitExists(effect->get_Unit()))
    {
        effect->set_Finished(true);
        return;
    }
    timer += te::Time::get_deltaTime();
    if (timer >= duration)
        effect->set_Finished(true);
}

UnitMotion* MotionOf(Unit* unit) { return unit->GetMoverChecked()->get_Motion(); }

template <class F> void EachLiveActor(F&& f)
{
    UnitSpawner::get_Instance()->get_MainGroup()->ForEach([&](int32_t, Unit* actor) {
        if (Unit::IsAlive(actor))
            f(actor);
    });
}
} // namespace

void HoldEffect::Start()
{
    if (UnitExists(unit))
        unit->ChangeState(kHoldState, nullptr);
    unit->get_Brain()->holdActive = true;
    visual = SpawnVisual(unit, Literals::kEffectHold, TotalSize(unit), 1, 13);
}

void HoldEffect::Update() { CountPlainly(this, timer, duration); }

void HoldEffect::End()
{
    if (UnitExists(unit))
        unit->ChangeState(UnitState::Idle, nullptr);
    unit->get_Brain()->holdActive = false;
    RemoveVisual(visual);
}

void InvertControlsEffect::Start()
{
    GameFlow::get_Instance()->set_InvertControls(true);
    visual = SpawnVisual(unit, Literals::kEffectInvertControls, TotalSize(unit), 2, 15);
}

void InvertControlsEffect::Update() { CountPlainly(this, timer, duration); }

void InvertControlsEffect::End()
{
    GameFlow::get_Instance()->set_InvertControls(false);
    RemoveVisual(visual);
}

void SlowAllEffect::Start()
{
    UnitBrain* brain = unit->get_Brain();
    brain->slowAllActive = true;
    brain->slowAllEnding = false;
    visual = SpawnVisual(unit, Literals::kEffectSlowAll, ViewSize(unit), 2, 13);
    GameFlow::get_Instance()->set_EffectFlag(true);
}

void SlowAllEffect::Update()
{
    if (finished)
        return;
    if (!UnitExists(unit))
    {
        finished = true;
        return;
    }
    const float motionBonus = bonus;
    EachLiveActor([motionBonus](Unit* actor) {
        MotionOf(actor)->set_SpeedBonus(motionBonus);
        if (actor->get_Animator() != nullptr)
            actor->get_Animator()->SetSpeed(0.0f);
        actor->get_View()->SetSecondMarkerVisible(false);
    });
    UnitBrain* brain = unit->get_Brain();
    if (CountDown(unit, timer, duration, brain->slowAllLeft, brain->slowAllEnding, warned))
    {
        brain->slowAllLeft = 0.0f;
        finished = true;
    }
}

void SlowAllEffect::End()
{
    // The run's flag and the actors do not depend on the owner: they are reset even without it.
    GameFlow::get_Instance()->set_EffectFlag(false);
    unit->get_Brain()->slowAllActive = false;
    EachLiveActor([](Unit* actor) {
        MotionOf(actor)->set_SpeedBonus(0.0f);
        if (actor->get_Animator() != nullptr)
            actor->get_Animator()->SetSpeed(actor->GetAnimationSpeedFactor());
    });
    RemoveVisual(visual);
}

void SpeedBoostEffect::Start()
{
    if (UnitExists(unit))
    {
        MotionOf(unit)->set_SpeedBonus(bonus);
        unit->get_Brain()->speedBoostActive = true;
        unit->get_Brain()->speedBoostEnding = false;
    }
    visual = SpawnVisual(unit, Literals::kEffectSpeedBoost, ViewSize(unit), 2, 13);
}

void SpeedBoostEffect::Update()
{
    if (finished)
        return;
    UnitBrain* brain = unit->get_Brain();
    if (!UnitExists(unit))
    {
        brain->speedBoostLeft = 0.0f;
        finished = true;
        return;
    }
    // The fraction ends at 0, not a step past it.
    if (CountDown(unit, timer, duration, brain->speedBoostLeft, brain->speedBoostEnding, warned))
    {
        brain->speedBoostLeft = 0.0f;
        finished = true;
    }
}

void SpeedBoostEffect::End()
{
    if (UnitExists(unit))
    {
        MotionOf(unit)->set_SpeedBonus(0.0f);
        unit->get_Brain()->speedBoostActive = false;
    }
    RemoveVisual(visual);
}

void ErraticSpeedEffect::Start()
{
    // The first update flips at once.
    flipTimer = 5.0f;
    flipInterval = te::Random::Range(0.5f, 1.0f);
    visual = SpawnVisual(unit, Literals::kEffectErraticSpeed, TotalSize(unit), 2, 13);
}

void ErraticSpeedEffect::Update()
{
    if (finished || !UnitExists(unit))
        return;
    const float step = te::Time::get_deltaTime();
    flipTimer += step;
    if (flipTimer >= flipInterval)
    {
        flipTimer = 0.0f;
        flipInterval = te::Random::Range(0.5f, 1.0f);
        UnitMotion* motion = MotionOf(unit);
        motion->set_SpeedBonus(motion->get_SpeedBonus() < 6.0f ? 10.0f : -1.0f);
    }
    timer += step;
    if (timer >= duration)
        finished = true;
}

void ErraticSpeedEffect::End()
{
    if (UnitExists(unit))
        MotionOf(unit)->set_SpeedBonus(0.0f);
    RemoveVisual(visual);
}

void PanelEffect::Start()
{
    if (UIGameHud* hud = UIGameHud::get_StoredInstance(); !te::Object::op_Equality(hud, nullptr))
        hud->PlayFirstEffect();
}

void PanelEffect::Update() { CountPlainly(this, timer, duration); }

void SizeBoostEffect::Start()
{
    UnitBrain* brain = unit->get_Brain();
    brain->sizeBoostActive = true;
    brain->sizeBoostEnding = false;
    fading = false;
    grow->SetCurrent(0.0f);
    grow->SetTarget(strength);
    visual = SpawnVisual(unit, Literals::kEffectSizeBoost, ViewSize(unit), 2, 13);
}

void SizeBoostEffect::Update()
{
    if (finished || !UnitExists(unit))
        return;
    grow->Update();
    unit->get_View()->SetBaseSize(grow->get_Current());
    UnitBrain* brain = unit->get_Brain();
    if (fading)
    {
        brain->sizeBoostLeft = 0.0f;
        if (grow->get_Current() <= 0.0f)
            finished = true;
        return;
    }
    if (CountDown(unit, timer, duration, brain->sizeBoostLeft, brain->sizeBoostEnding, warned))
        Stop();
}

void SizeBoostEffect::Stop()
{
    fading = true;
    grow->SetCurrent(strength);
    grow->SetTarget(0.0f);
    RemoveVisual(visual);
    visual = nullptr;
}

void SizeBoostEffect::End()
{
    RemoveVisual(visual);
    unit->get_Brain()->sizeBoostActive = false;
    if (UnitExists(unit))
        unit->get_View()->SetBaseSize(0.0f);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::HoldEffect);
QORVAX_DESCRIBE_CLASS(Game::InvertControlsEffect);
QORVAX_DESCRIBE_CLASS(Game::SlowAllEffect);
QORVAX_DESCRIBE_CLASS(Game::SpeedBoostEffect);
QORVAX_DESCRIBE_CLASS(Game::ErraticSpeedEffect);
QORVAX_DESCRIBE_CLASS(Game::PanelEffect);
QORVAX_DESCRIBE_CLASS(Game::SizeBoostEffect);
