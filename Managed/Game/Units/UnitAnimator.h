#pragma once
// A unit's animation controller: UnitAnimatorBase answers "nothing plays"; UnitAnimator plays the
// model's legacy clips by name and tells the unit's current state, once, when a clip it started
// has stopped (looping clips never stop, so never tell).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animation.h"

namespace Game
{
class Unit;

class UnitAnimatorBase : public qorvax::Object
{
public:
    Unit* unit;

    void ctor(Unit* owner) { unit = owner; }

    virtual void Play(qorvax::String*, float, int32_t) {}
    virtual bool IsPlaying() { return false; }
    virtual void Stop() {}
    virtual void Pause(bool) {}
    virtual float GetLength(qorvax::String*) { return 0.0f; }
    virtual void SetSpeed(float) {}
    virtual void SetTime(float) {}
    virtual void Update() {}

    QORVAX_CLASS(UnitAnimatorBase, qorvax::Object, "Game.dll", "Game", "UnitAnimatorBase")
    {
        c.Field("unit", &UnitAnimatorBase::unit, qorvax::kFieldPrivate);
        c.Constructor(&UnitAnimatorBase::ctor);
        c.VirtualMethod("Play", &UnitAnimatorBase::Play);
        c.VirtualMethod("IsPlaying", &UnitAnimatorBase::IsPlaying);
        c.VirtualMethod("Stop", &UnitAnimatorBase::Stop);
        c.VirtualMethod("Pause", &UnitAnimatorBase::Pause);
        c.VirtualMethod("GetLength", &UnitAnimatorBase::GetLength);
        c.VirtualMethod("SetSpeed", &UnitAnimatorBase::SetSpeed);
        c.VirtualMethod("SetTime", &UnitAnimatorBase::SetTime);
        c.VirtualMethod("Update", &UnitAnimatorBase::Update);
    }
};

class UnitAnimator : public UnitAnimatorBase
{
public:
    bool playing;
    qorvax::String* clipName;
    float speed;
    TovraEngine::Animation* animation;
    TovraEngine::AnimationState* state;

    void ctor(Unit* owner, TovraEngine::Animation* component)
    {
        UnitAnimatorBase::ctor(owner);
        animation = component;
    }
    TovraEngine::Animation* get_Animation() { return animation; }

    void Play(qorvax::String* name, float playSpeed, int32_t wrapMode) override;
    bool IsPlaying() override;
    void Stop() override;
    void Pause(bool paused) override;
    float GetLength(qorvax::String* name) override;
    void SetSpeed(float value) override;
    void SetTime(float time) override;
    void Update() override;

    bool get_Playing() { return playing; }
    qorvax::String* get_ClipName() { return clipName; }
    float get_Speed() { return speed; }
    TovraEngine::AnimationState* get_State() { return state; }

    QORVAX_CLASS(UnitAnimator, UnitAnimatorBase, "Game.dll", "Game", "UnitAnimator")
    {
        c.Field("playing", &UnitAnimator::playing, qorvax::kFieldPrivate);
        c.Field("clipName", &UnitAnimator::clipName, qorvax::kFieldPrivate);
        c.Field("speed", &UnitAnimator::speed, qorvax::kFieldPrivate);
        c.Field("animation", &UnitAnimator::animation, qorvax::kFieldPrivate);
        c.Field("state", &UnitAnimator::state, qorvax::kFieldPrivate);
        c.Constructor(&UnitAnimator::ctor);
        c.Property("Animation", &UnitAnimator::get_Animation);
        c.VirtualMethod("Play", &UnitAnimator::Play);
        c.VirtualMethod("IsPlaying", &UnitAnimator::IsPlaying);
        c.VirtualMethod("Stop", &UnitAnimator::Stop);
        c.VirtualMethod("Pause", &UnitAnimator::Pause);
        c.VirtualMethod("GetLength", &UnitAnimator::GetLength);
        c.VirtualMethod("SetSpeed", &UnitAnimator::SetSpeed);
        c.VirtualMethod("SetTime", &UnitAnimator::SetTime);
        c.VirtualMethod("Update", &UnitAnimator::Update);
        c.Property("Playing", &UnitAnimator::get_Playing);
        c.Property("ClipName", &UnitAnimator::get_ClipName);
        c.Property("Speed", &UnitAnimator::get_Speed);
        c.Property("State", &UnitAnimator::get_State);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitAnimatorBase);
QORVAX_DESCRIBED_IN_SOURCE(Game::UnitAnimator);
