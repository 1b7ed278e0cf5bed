#include "Managed/TovraEngine/Animation.h"

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine
{
AnimationClip* AnimationState::get_clip()
{
    static qorvax::InternalCall<AnimationClip*(AnimationState*)> s_Call("TovraEngine.AnimationState::get_clip()");
    return s_Call(this);
}

void AnimationState::set_wrapMode(WrapMode value)
{
    static qorvax::InternalCall<void(AnimationState*, WrapMode)> s_Call(
        "TovraEngine.AnimationState::set_wrapMode(TovraEngine.WrapMode)");
    s_Call(this, value);
}

void AnimationState::set_time(float value)
{
    static qorvax::InternalCall<void(AnimationState*, float)> s_Call(
        "TovraEngine.AnimationState::set_time(System.Single)");
    s_Call(this, value);
}

void AnimationState::set_speed(float value)
{
    static qorvax::InternalCall<void(AnimationState*, float)> s_Call(
        "TovraEngine.AnimationState::set_speed(System.Single)");
    s_Call(this, value);
}

float AnimationState::get_length()
{
    static qorvax::InternalCall<float(AnimationState*)> s_Call("TovraEngine.AnimationState::get_length()");
    return s_Call(this);
}

void Animation::INTERNAL_CALL_Stop(Animation* self)
{
    static qorvax::InternalCall<void(Animation*)> s_Call(
        "TovraEngine.Animation::INTERNAL_CALL_Stop(TovraEngine.Animation)");
    s_Call(self);
}

void Animation::INTERNAL_CALL_Rewind(Animation* self)
{
    static qorvax::InternalCall<void(Animation*)> s_Call(
        "TovraEngine.Animation::INTERNAL_CALL_Rewind(TovraEngine.Animation)");
    s_Call(self);
}

bool Animation::get_isPlaying()
{
    static qorvax::InternalCall<bool(Animation*)> s_Call("TovraEngine.Animation::get_isPlaying()");
    return s_Call(this);
}

bool Animation::Play(qorvax::String* animation, PlayMode mode)
{
    static qorvax::InternalCall<bool(Animation*, qorvax::String*, PlayMode)> s_Call(
        "TovraEngine.Animation::Play(System.String,TovraEngine.PlayMode)");
    return s_Call(this, animation, mode);
}

void Animation::CrossFade(qorvax::String* animation, float fadeLength, PlayMode mode)
{
    static qorvax::InternalCall<void(Animation*, qorvax::String*, float, PlayMode)> s_Call(
        "TovraEngine.Animation::CrossFade(System.String,System.Single,TovraEngine.PlayMode)");
    s_Call(this, animation, fadeLength, mode);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    static qorvax::InternalCall<bool(Animation*, PlayMode)> s_Call(
        "TovraEngine.Animation::PlayDefaultAnimation(TovraEngine.PlayMode)");
    return s_Call(this, mode);
}

AnimationState* Animation::GetState(qorvax::String* name)
{
    static qorvax::InternalCall<AnimationState*(Animation*, qorvax::String*)> s_Call(
        "TovraEngine.Animation::GetState(System.String)");
    return s_Call(this, name);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    static qorvax::InternalCall<AnimationState*(Animation*, int32_t)> s_Call(
        "TovraEngine.Animation::GetStateAtIndex(System.Int32)");
    return s_Call(this, index);
}

int32_t Animation::GetStateCount()
{
    static qorvax::InternalCall<int32_t(Animation*)> s_Call("TovraEngine.Animation::GetStateCount()");
    return s_Call(this);
}

AnimationClip* Animation::GetClip(qorvax::String* name)
{
    AnimationState* state = GetState(name);
    if (!TrackedReference::op_Implicit(state))
        return nullptr;
    return state->get_clip();
}

qorvax::IEnumerator* Animation::GetEnumerator()
{
    auto* enumerator = qorvax::New<Enumerator>(this);
    return enumerator;
}

void AnimationEvent::ctor()
{
    time = 0.0f;
    functionName = qorvax::StringNew("");
    stringParameter = qorvax::StringNew("");
    objectReferenceParameter = nullptr;
    floatParameter = 0.0f;
    intParameter = 0;
    messageOptions = SendMessageOptions(0);
    firedBy = kFiredByNone;
    senderState = nullptr;
    animatorStateInfo = AnimatorStateInfo();
    animatorClipInfo = AnimatorClipInfo();
}

AnimationState* AnimationEvent::get_senderState()
{
    if (firedBy != kFiredByLegacy)
        Debug::LogError(qorvax::StringLiteral("AnimationEvent was not fired by an Animation component: "
                                              "AnimationEvent.senderState does not apply"));
    return senderState;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    if (firedBy != kFiredByAnimator)
        Debug::LogError(qorvax::StringLiteral("AnimationEvent was not fired by an Animator component: "
                                              "AnimationEvent.animatorStateInfo does not apply"));
    return animatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (firedBy != kFiredByAnimator)
        Debug::LogError(qorvax::StringLiteral("AnimationEvent was not fired by an Animator component: "
                                              "AnimationEvent.animatorClipInfo does not apply"));
    return animatorClipInfo;
}

int32_t AnimationEvent::GetHash()
{
    if (functionName == nullptr)
        qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    const uint32_t nameHash = uint32_t(functionName->GetHashCode());
    const uint32_t timeHash = uint32_t(qorvax::BoxValue(time)->GetHashCode());
    return int32_t(33u * nameHash + timeHash);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::AnimationClip);
QORVAX_DESCRIBE_CLASS(TovraEngine::AnimationState);
QORVAX_DESCRIBE_CLASS(TovraEngine::Animation::Enumerator);
QORVAX_DESCRIBE_CLASS(TovraEngine::Animation);
QORVAX_DESCRIBE_CLASS(TovraEngine::AnimationEvent);
