#pragma once
// The seven timed conditions a unit's brain runs. Each starts in its constructor, keeps a visual
// effect object on the unit, counts frame time and undoes its change when it ends; those with an
// ending warning raise their brain's ending flag and spawn the warning once 5 s or less are left.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/StatusEffect.h"

namespace Game
{
// Holds the unit in state 15; state 1 when it ends.
class HoldEffect : public StatusEffect
{
public:
    float duration;
    float timer;
    UnitAttachedEffect* visual;

    void ctor(Unit* owner, float seconds)
    {
        StatusEffect::ctor(owner);
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(HoldEffect, StatusEffect, "Game.dll", "Game", "HoldEffect")
    {
        c.Field("duration", &HoldEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &HoldEffect::timer, qorvax::kFieldPrivate);
        c.Field("visual", &HoldEffect::visual, qorvax::kFieldPrivate);
        c.Constructor(&HoldEffect::ctor);
        c.VirtualMethod("Start", &HoldEffect::Start);
        c.VirtualMethod("Update", &HoldEffect::Update);
        c.VirtualMethod("End", &HoldEffect::End);
    }
};

// Inverts the stick for the run while it lasts.
class InvertControlsEffect : public StatusEffect
{
public:
    float duration;
    float timer;
    UnitAttachedEffect* visual;

    void ctor(Unit* owner, float seconds)
    {
        StatusEffect::ctor(owner);
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(InvertControlsEffect, StatusEffect, "Game.dll", "Game", "InvertControlsEffect")
    {
        c.Field("duration", &InvertControlsEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &InvertControlsEffect::timer, qorvax::kFieldPrivate);
        c.Field("visual", &InvertControlsEffect::visual, qorvax::kFieldPrivate);
        c.Constructor(&InvertControlsEffect::ctor);
        c.VirtualMethod("Start", &InvertControlsEffect::Start);
        c.VirtualMethod("Update", &InvertControlsEffect::Update);
        c.VirtualMethod("End", &InvertControlsEffect::End);
    }
};

// Every live unit of the main group gets the bonus and a still animation each frame; the run's
// effect flag is up meanwhile. An owner that is gone ends it, so the flag never stays up.
class SlowAllEffect : public StatusEffect
{
public:
    float bonus;
    float duration;
    float timer;
    UnitAttachedEffect* visual;
    bool warned;

    void ctor(Unit* owner, float motionBonus, float seconds)
    {
        StatusEffect::ctor(owner);
        bonus = motionBonus;
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(SlowAllEffect, StatusEffect, "Game.dll", "Game", "SlowAllEffect")
    {
        c.Field("bonus", &SlowAllEffect::bonus, qorvax::kFieldPrivate);
        c.Field("duration", &SlowAllEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &SlowAllEffect::timer, qorvax::kFieldPrivate);
        c.Field("visual", &SlowAllEffect::visual, qorvax::kFieldPrivate);
        c.Field("warned", &SlowAllEffect::warned, qorvax::kFieldPrivate);
        c.Constructor(&SlowAllEffect::ctor);
        c.VirtualMethod("Start", &SlowAllEffect::Start);
        c.VirtualMethod("Update", &SlowAllEffect::Update);
        c.VirtualMethod("End", &SlowAllEffect::End);
    }
};

// The unit's motion bonus while it lasts.
class SpeedBoostEffect : public StatusEffect
{
public:
    float bonus;
    float duration;
    float timer;
    bool warned;
    UnitAttachedEffect* visual;

    void ctor(Unit* owner, float motionBonus, float seconds)
    {
        StatusEffect::ctor(owner);
        bonus = motionBonus;
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(SpeedBoostEffect, StatusEffect, "Game.dll", "Game", "SpeedBoostEffect")
    {
        c.Field("bonus", &SpeedBoostEffect::bonus, qorvax::kFieldPrivate);
        c.Field("duration", &SpeedBoostEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &SpeedBoostEffect::timer, qorvax::kFieldPrivate);
        c.Field("warned", &SpeedBoostEffect::warned, qorvax::kFieldPrivate);
        c.Field("visual", &SpeedBoostEffect::visual, qorvax::kFieldPrivate);
        c.Constructor(&SpeedBoostEffect::ctor);
        c.VirtualMethod("Start", &SpeedBoostEffect::Start);
        c.VirtualMethod("Update", &SpeedBoostEffect::Update);
        c.VirtualMethod("End", &SpeedBoostEffect::End);
    }
};

// Flips the unit's motion bonus between 10 and -1 every half to whole second (drawn anew each flip).
class ErraticSpeedEffect : public StatusEffect
{
public:
    float duration;
    float timer;
    float flipTimer;
    float flipInterval;
    UnitAttachedEffect* visual;

    void ctor(Unit* owner, float seconds)
    {
        StatusEffect::ctor(owner);
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(ErraticSpeedEffect, StatusEffect, "Game.dll", "Game", "ErraticSpeedEffect")
    {
        c.Field("duration", &ErraticSpeedEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &ErraticSpeedEffect::timer, qorvax::kFieldPrivate);
        c.Field("flipTimer", &ErraticSpeedEffect::flipTimer, qorvax::kFieldPrivate);
        c.Field("flipInterval", &ErraticSpeedEffect::flipInterval, qorvax::kFieldPrivate);
        c.Field("visual", &ErraticSpeedEffect::visual, qorvax::kFieldPrivate);
        c.Constructor(&ErraticSpeedEffect::ctor);
        c.VirtualMethod("Start", &ErraticSpeedEffect::Start);
        c.VirtualMethod("Update", &ErraticSpeedEffect::Update);
        c.VirtualMethod("End", &ErraticSpeedEffect::End);
    }
};

// Plays the score panel's effect as it starts.
class PanelEffect : public StatusEffect
{
public:
    float duration;
    float timer;

    void ctor(Unit* owner, float seconds)
    {
        StatusEffect::ctor(owner);
        duration = seconds;
        Start();
    }
    void Start() override;
    void Update() override;

    QORVAX_CLASS(PanelEffect, StatusEffect, "Game.dll", "Game", "PanelEffect")
    {
        c.Field("duration", &PanelEffect::duration, qorvax::kFieldPrivate);
        c.Field("timer", &PanelEffect::timer, qorvax::kFieldPrivate);
        c.Constructor(&PanelEffect::ctor);
        c.VirtualMethod("Start", &PanelEffect::Start);
        c.VirtualMethod("Update", &PanelEffect::Update);
    }
};

// The unit's base size grows to `strength`, and after the duration shrinks back to 0 before the
// effect finishes; ending it early drops the base size to 0 at once.
class SizeBoostEffect : public StatusEffect
{
public:
    float strength;
    float timer;
    float duration;
    SmoothedValue* grow;
    bool fading;
    bool warned;
    UnitAttachedEffect* visual;

    void ctor(Unit* owner, float growth, float seconds)
    {
        StatusEffect::ctor(owner);
        grow = qorvax::New<SmoothedValue>();
        strength = growth;
        duration = seconds;
        Start();
    }
    // Starts the shrinking.
    void Stop() override;
    void Start() override;
    void Update() override;
    void End() override;

    QORVAX_CLASS(SizeBoostEffect, StatusEffect, "Game.dll", "Game", "SizeBoostEffect")
    {
        c.Field("strength", &SizeBoostEffect::strength, qorvax::kFieldPrivate);
        c.Field("timer", &SizeBoostEffect::timer, qorvax::kFieldPrivate);
        c.Field("duration", &SizeBoostEffect::duration, qorvax::kFieldPrivate);
        c.Field("grow", &SizeBoostEffect::grow, qorvax::kFieldPrivate);
        c.Field("fading", &SizeBoostEffect::fading, qorvax::kFieldPrivate);
        c.Field("warned", &SizeBoostEffect::warned, qorvax::kFieldPrivate);
        c.Field("visual", &SizeBoostEffect::visual, qorvax::kFieldPrivate);
        c.Constructor(&SizeBoostEffect::ctor);
        c.VirtualMethod("Stop", &SizeBoostEffect::Stop);
        c.VirtualMethod("Start", &SizeBoostEffect::Start);
        c.VirtualMethod("Update", &SizeBoostEffect::Update);
        c.VirtualMethod("End", &SizeBoostEffect::End);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::HoldEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::InvertControlsEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::SlowAllEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::SpeedBoostEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::ErraticSpeedEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::PanelEffect);
QORVAX_DESCRIBED_IN_SOURCE(Game::SizeBoostEffect);
