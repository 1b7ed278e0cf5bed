#include "Managed/Game/Units/UnitAnimator.h"

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/Unit.h"

namespace Game
{
namespace
{
bool Alive(TovraEngine::Object* object) { return !TovraEngine::Object::op_Equality(object, nullptr); }
} // namespace

void UnitAnimator::Play(qorvax::String* name, float playSpeed, int32_t wrapMode)
{
    if (!Alive(animation) || TovraEngine::Object::op_Equality(animation->GetClip(name), nullptr))
        return;
    TovraEngine::AnimationState* found = animation->get_Item(name);
    state = found;
    if (found == nullptr)
        return;
    found->set_wrapMode(TovraEngine::WrapMode(wrapMode));
    clipName = name;
    playing = true;
    SetSpeed(playSpeed);
    animation->CrossFade(name);
}

bool UnitAnimator::IsPlaying() { return Alive(animation) && animation->get_isPlaying(); }

void UnitAnimator::Stop()
{
    // `playing` stays set: the next Update reports the clip as finished.
    if (Alive(animation) && animation->get_isPlaying())
        animation->Stop();
}

void UnitAnimator::Pause(bool paused)
{
    if (state != nullptr)
        state->set_speed(paused ? 0.0f : speed);
}

float UnitAnimator::GetLength(qorvax::String* name)
{
    if (!Alive(animation) || TovraEngine::Object::op_Equality(animation->GetClip(name), nullptr))
        return 0.0f;
    TovraEngine::AnimationState* found = animation->get_Item(name);
    if (found == nullptr)
        qorvax::RaiseNullReference("");
    return found->get_length();
}

void UnitAnimator::SetSpeed(float value)
{
    if (state == nullptr)
        return;
    speed = value;
    state->set_speed(value);
}

void UnitAnimator::SetTime(float time)
{
    if (state != nullptr)
        state->set_time(time);
}

void UnitAnimator::Update()
{
    if (!Alive(unit) || !playing || !Alive(animation) || animation->get_isPlaying())
        return;
    playing = false;
    state = nullptr;
    unit->SendToState(ClipFinishedMessage::get_Instance());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitAnimatorBase);
QORVAX_DESCRIBE_CLASS(Game::UnitAnimator);
