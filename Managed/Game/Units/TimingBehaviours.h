#pragma once
// The behaviours that change how a unit looks or call back into their state after a delay: held
// by the unit that caught it, fading out and removed, a delayed call, and growing to a size.
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SmoothedValue.h"
#include "Managed/Game/Units/UnitStateBase.h"

namespace Game
{
// Pins the unit 0.6 of its own size below its partner's holding point (attachment 4), turned with
// it, and shrinks it to at most 0.7 of the partner's size.
class HeldByPartnerBehaviour : public UnitStateBase
{
public:
    static constexpr int32_t kHoldingPoint = 4;

    TovraEngine::Vector3 offset;
    SmoothedValue* shrink;

    void ctor(Unit* owner)
    {
        UnitStateBase::ctor(owner);
        shrink = qorvax::New<SmoothedValue>();
    }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(HeldByPartnerBehaviour, UnitStateBase, "Game.dll", "Game", "HeldByPartnerBehaviour")
    {
        c.Field("offset", &HeldByPartnerBehaviour::offset, qorvax::kFieldPrivate);
        c.Field("shrink", &HeldByPartnerBehaviour::shrink, qorvax::kFieldPrivate);
        c.Constructor(&HeldByPartnerBehaviour::ctor);
        c.VirtualMethod("Enter", &HeldByPartnerBehaviour::Enter);
        c.VirtualMethod("Update", &HeldByPartnerBehaviour::Update);
    }
};

// Fades the unit out while it has a target; at half faded, unless engaged or held, it leaves with
// the fade-away effect.
class FadeAwayBehaviour : public UnitStateBase
{
public:
    SmoothedValue* fade;

    void ctor(Unit* owner)
    {
        UnitStateBase::ctor(owner);
        fade = qorvax::New<SmoothedValue>();
    }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(FadeAwayBehaviour, UnitStateBase, "Game.dll", "Game", "FadeAwayBehaviour")
    {
        c.Field("fade", &FadeAwayBehaviour::fade, qorvax::kFieldPrivate);
        c.Constructor(&FadeAwayBehaviour::ctor);
        c.VirtualMethod("Enter", &FadeAwayBehaviour::Enter);
        c.VirtualMethod("Update", &FadeAwayBehaviour::Update);
    }
};

// A method of no arguments and its target.
class BehaviourCallback : public qorvax::MulticastDelegate
{
public:
    void Invoke();
    // ArgumentException for an instance method without a target.
    static BehaviourCallback* Create(qorvax::Object* target, const qorvax::Method* method);

    QORVAX_CLASS(BehaviourCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "BehaviourCallback")
    {
        c.Method("Invoke", &BehaviourCallback::Invoke);
    }
};

// Calls its callback once per entry, `delay` seconds of having a target after the entry.
class DelayedCallBehaviour : public UnitStateBase
{
public:
    float timer;
    float delay;
    bool done;
    BehaviourCallback* callback;

    void SetCallback(BehaviourCallback* value) { callback = value; }
    void SetDelay(float seconds) { delay = seconds; }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(DelayedCallBehaviour, UnitStateBase, "Game.dll", "Game", "DelayedCallBehaviour")
    {
        c.Field("timer", &DelayedCallBehaviour::timer, qorvax::kFieldPrivate);
        c.Field("delay", &DelayedCallBehaviour::delay, qorvax::kFieldPrivate);
        c.Field("done", &DelayedCallBehaviour::done, qorvax::kFieldPrivate);
        c.Field("callback", &DelayedCallBehaviour::callback, qorvax::kFieldPrivate);
        c.Constructor(&UnitStateBase::ctor);
        c.Method("SetCallback", &DelayedCallBehaviour::SetCallback);
        c.Method("SetDelay", &DelayedCallBehaviour::SetDelay);
        c.VirtualMethod("Enter", &DelayedCallBehaviour::Enter);
        c.VirtualMethod("Update", &DelayedCallBehaviour::Update);
    }
};

// Grows (or shrinks) the view's size from `value` to `target` in 1 / 1.2 s with a wobble between 0
// and 0.5 on top, then requests state 1.
class GrowToSizeBehaviour : public UnitStateBase
{
public:
    static constexpr float kRateFactor = 1.2f;
    static constexpr float kWobbleSpeed = 3.0f;
    static constexpr float kWobbleTop = 0.5f;

    float target;
    float value;
    float rate;
    float wobble;
    float wobbleSpeed;
    bool active;
    Unit* owner;

    void ctor(Unit* unit);
    void SetTarget(float size) { target = size; }
    void SetStart(float size) { value = size; }
    void SetActive(bool flag) { active = flag; }
    bool IsReached(float x) { return rate > 0.0f ? x >= target : x <= target; }
    void Enter() override;
    void Update() override;

    QORVAX_CLASS(GrowToSizeBehaviour, UnitStateBase, "Game.dll", "Game", "GrowToSizeBehaviour")
    {
        c.Field("target", &GrowToSizeBehaviour::target, qorvax::kFieldPrivate);
        c.Field("value", &GrowToSizeBehaviour::value, qorvax::kFieldPrivate);
        c.Field("rate", &GrowToSizeBehaviour::rate, qorvax::kFieldPrivate);
        c.Field("wobble", &GrowToSizeBehaviour::wobble, qorvax::kFieldPrivate);
        c.Field("wobbleSpeed", &GrowToSizeBehaviour::wobbleSpeed, qorvax::kFieldPrivate);
        c.Field("active", &GrowToSizeBehaviour::active, qorvax::kFieldPrivate);
        c.Field("owner", &GrowToSizeBehaviour::owner, qorvax::kFieldPrivate);
        c.Constructor(&GrowToSizeBehaviour::ctor);
        c.Method("SetTarget", &GrowToSizeBehaviour::SetTarget);
        c.Method("SetStart", &GrowToSizeBehaviour::SetStart);
        c.Method("SetActive", &GrowToSizeBehaviour::SetActive);
        c.Method("IsReached", &GrowToSizeBehaviour::IsReached);
        c.VirtualMethod("Enter", &GrowToSizeBehaviour::Enter);
        c.VirtualMethod("Update", &GrowToSizeBehaviour::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::HeldByPartnerBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::FadeAwayBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::BehaviourCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::DelayedCallBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::GrowToSizeBehaviour);
