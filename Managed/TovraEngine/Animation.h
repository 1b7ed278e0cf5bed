#pragma once
// The legacy Animation component and its states as scripts drive them (play, cross-fade, stop,
// rewind, speed, time, wrap mode), the clip they play, and the record the engine hands to a script
// when a clip's event fires.
#include <cstdint>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TrackedReference.h"

namespace TovraEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
QORVAX_ENUM(PlayMode, "TovraEngine.dll", "TovraEngine", "PlayMode")
{
    c.Value("StopSameLayer", PlayMode::StopSameLayer);
    c.Value("StopAll", PlayMode::StopAll);
}

enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
QORVAX_ENUM(WrapMode, "TovraEngine.dll", "TovraEngine", "WrapMode")
{
    c.Value("Default", WrapMode::Default);
    c.Value("Once", WrapMode::Once);
    c.Value("Clamp", WrapMode::Clamp);
    c.Value("Loop", WrapMode::Loop);
    c.Value("PingPong", WrapMode::PingPong);
    c.Value("ClampForever", WrapMode::ClampForever);
}

class AnimationClip : public Object
{
public:
    QORVAX_CLASS(AnimationClip, Object, "TovraEngine.dll", "TovraEngine", "AnimationClip") {}
};

// A state of a legacy Animation; its native state's address is zero once the state is gone.
class AnimationState : public TrackedReference
{
public:
    AnimationClip* get_clip();
    void set_wrapMode(WrapMode value);
    void set_time(float value);
    void set_speed(float value);
    float get_length();

    QORVAX_CLASS(AnimationState, TrackedReference, "TovraEngine.dll", "TovraEngine", "AnimationState")
    {
        c.Sealed();
        c.Property("clip", &AnimationState::get_clip);
        c.Property("wrapMode", nullptr, &AnimationState::set_wrapMode);
        c.Property("time", nullptr, &AnimationState::set_time);
        c.Property("speed", nullptr, &AnimationState::set_speed);
        c.Property("length", &AnimationState::get_length);
    }
};

class Animation : public Behaviour, public qorvax::IEnumerable
{
public:
    // Walks the states by index, reading the count at every step: states added or removed during
    // the walk move its end.
    class Enumerator : public qorvax::Object, public qorvax::IEnumerator
    {
    public:
        Animation* m_Outer;
        int32_t m_CurrentIndex;

        void ctor(Animation* outer)
        {
            m_Outer = outer;
            m_CurrentIndex = -1;
        }
        bool MoveNext() override
        {
            const int32_t count = m_Outer->GetStateCount();
            ++m_CurrentIndex;
            return m_CurrentIndex < count;
        }
        qorvax::Object* get_Current() override { return m_Outer->GetStateAtIndex(m_CurrentIndex); }
        void Reset() override { m_CurrentIndex = -1; }

        QORVAX_CLASS(Enumerator, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Enumerator")
        {
            c.DeclaringType(qorvax::type<Animation>);
            c.Sealed();
            c.Implements(qorvax::type<qorvax::IEnumerator>);
            c.Field("m_Outer", &Enumerator::m_Outer, qorvax::kFieldPrivate);
            c.Field("m_CurrentIndex", &Enumerator::m_CurrentIndex, qorvax::kFieldPrivate);
            c.Constructor(&Enumerator::ctor);
            c.VirtualMethod("MoveNext", &Enumerator::MoveNext);
            c.VirtualMethod("get_Current", &Enumerator::get_Current);
            c.VirtualMethod("Reset", &Enumerator::Reset);
        }
    };

    void Stop() { INTERNAL_CALL_Stop(this); }
    void Rewind() { INTERNAL_CALL_Rewind(this); }
    bool get_isPlaying();
    AnimationState* get_Item(qorvax::String* name) { return GetState(name); }
    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    bool Play(qorvax::String* animation) { return Play(animation, PlayMode::StopSameLayer); }
    bool Play(qorvax::String* animation, PlayMode mode);
    // Over 0.3 seconds, stopping the others of the state's layer.
    void CrossFade(qorvax::String* animation) { CrossFade(animation, 0.3f, PlayMode::StopSameLayer); }
    void CrossFade(qorvax::String* animation, float fadeLength, PlayMode mode);
    // Null when no live state has the name.
    AnimationClip* GetClip(qorvax::String* name);
    qorvax::IEnumerator* GetEnumerator() override;
    AnimationState* GetStateAtIndex(int32_t index);
    int32_t GetStateCount();

    static void INTERNAL_CALL_Stop(Animation* self);
    static void INTERNAL_CALL_Rewind(Animation* self);

private:
    bool PlayDefaultAnimation(PlayMode mode);
    AnimationState* GetState(qorvax::String* name);
    static constexpr uint16_t kPrivate = 0x1;

public:
    QORVAX_CLASS(Animation, Behaviour, "TovraEngine.dll", "TovraEngine", "Animation")
    {
        c.Sealed();
        c.Implements(qorvax::type<qorvax::IEnumerable>);
        c.Method("Stop", &Animation::Stop);
        c.Method("Rewind", &Animation::Rewind);
        c.Property("isPlaying", &Animation::get_isPlaying);
        c.Property("Item", &Animation::get_Item);
        c.Method("Play", static_cast<bool (Animation::*)()>(&Animation::Play));
        c.Method("Play", static_cast<bool (Animation::*)(PlayMode)>(&Animation::Play));
        c.Method("Play", static_cast<bool (Animation::*)(qorvax::String*)>(&Animation::Play));
        c.Method("Play", static_cast<bool (Animation::*)(qorvax::String*, PlayMode)>(&Animation::Play));
        c.Method("CrossFade", static_cast<void (Animation::*)(qorvax::String*)>(&Animation::CrossFade));
        c.Method("CrossFade",
                 static_cast<void (Animation::*)(qorvax::String*, float, PlayMode)>(&Animation::CrossFade));
        c.Method("GetClip", &Animation::GetClip);
        c.VirtualMethod("GetEnumerator", &Animation::GetEnumerator);
        c.Method("GetStateAtIndex", &Animation::GetStateAtIndex, 0x3); // internal
        c.Method("GetStateCount", &Animation::GetStateCount, 0x3);
        c.Method("INTERNAL_CALL_Stop", &Animation::INTERNAL_CALL_Stop, kPrivate);
        c.Method("INTERNAL_CALL_Rewind", &Animation::INTERNAL_CALL_Rewind, kPrivate);
        c.Method("PlayDefaultAnimation", &Animation::PlayDefaultAnimation, kPrivate);
        c.Method("GetState", &Animation::GetState, kPrivate);
    }
};

class AnimationEvent : public qorvax::Object
{
public:
    // Who fired the event (firedBy).
    enum : int32_t
    {
        kFiredByNone = 0,
        kFiredByLegacy = 1,
        kFiredByAnimator = 2,
    };

    float time;
    qorvax::String* functionName;
    qorvax::String* stringParameter;
    TovraEngine::Object* objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    SendMessageOptions messageOptions;
    int32_t firedBy;
    AnimationState* senderState;
    AnimatorStateInfo animatorStateInfo;
    AnimatorClipInfo animatorClipInfo;

    void ctor();

    qorvax::String* get_stringParameter() { return stringParameter; }
    void set_stringParameter(qorvax::String* value) { stringParameter = value; }
    float get_floatParameter() { return floatParameter; }
    void set_floatParameter(float value) { floatParameter = value; }
    int32_t get_intParameter() { return intParameter; }
    void set_intParameter(int32_t value) { intParameter = value; }
    TovraEngine::Object* get_objectReferenceParameter() { return objectReferenceParameter; }
    void set_objectReferenceParameter(TovraEngine::Object* value) { objectReferenceParameter = value; }
    qorvax::String* get_functionName() { return functionName; }
    void set_functionName(qorvax::String* value) { functionName = value; }
    float get_time() { return time; }
    void set_time(float value) { time = value; }
    SendMessageOptions get_messageOptions() { return messageOptions; }
    void set_messageOptions(SendMessageOptions value) { messageOptions = value; }
    bool get_firedByAnimation() { return firedBy == kFiredByLegacy; }
    bool get_firedByAnimator() { return firedBy == kFiredByAnimator; }
    // Each logs an error when the event came from elsewhere, and answers the field all the same.
    AnimationState* get_senderState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();
    // 33 × the function name's hash code + the time's, wrapping around.
    int32_t GetHash();

    QORVAX_CLASS(AnimationEvent, qorvax::Object, "TovraEngine.dll", "TovraEngine", "AnimationEvent")
    {
        c.Sealed();
        c.Field("time", &AnimationEvent::time, qorvax::kFieldPrivate);
        c.Field("functionName", &AnimationEvent::functionName, qorvax::kFieldPrivate);
        c.Field("stringParameter", &AnimationEvent::stringParameter, qorvax::kFieldPrivate);
        c.Field("objectReferenceParameter", &AnimationEvent::objectReferenceParameter, qorvax::kFieldPrivate);
        c.Field("floatParameter", &AnimationEvent::floatParameter, qorvax::kFieldPrivate);
        c.Field("intParameter", &AnimationEvent::intParameter, qorvax::kFieldPrivate);
        c.Field("messageOptions", &AnimationEvent::messageOptions, qorvax::kFieldPrivate);
        c.Field("firedBy", &AnimationEvent::firedBy, qorvax::kFieldPrivate);
        c.Field("senderState", &AnimationEvent::senderState, qorvax::kFieldPrivate);
        c.Field("animatorStateInfo", &AnimationEvent::animatorStateInfo, qorvax::kFieldPrivate);
        c.Field("animatorClipInfo", &AnimationEvent::animatorClipInfo, qorvax::kFieldPrivate);
        c.Constructor(&AnimationEvent::ctor);
        c.Property("stringData", &AnimationEvent::get_stringParameter, &AnimationEvent::set_stringParameter);
        c.Property("stringParameter", &AnimationEvent::get_stringParameter, &AnimationEvent::set_stringParameter);
        c.Property("floatParameter", &AnimationEvent::get_floatParameter, &AnimationEvent::set_floatParameter);
        c.Property("intParameter", &AnimationEvent::get_intParameter, &AnimationEvent::set_intParameter);
        c.Property("objectReferenceParameter", &AnimationEvent::get_objectReferenceParameter,
                   &AnimationEvent::set_objectReferenceParameter);
        c.Property("functionName", &AnimationEvent::get_functionName, &AnimationEvent::set_functionName);
        c.Property("time", &AnimationEvent::get_time, &AnimationEvent::set_time);
        c.Property("messageOptions", &AnimationEvent::get_messageOptions, &AnimationEvent::set_messageOptions);
        c.Property("firedByAnimation", &AnimationEvent::get_firedByAnimation);
        c.Property("firedByAnimator", &AnimationEvent::get_firedByAnimator);
        c.Property("senderState", &AnimationEvent::get_senderState);
        c.Property("animatorStateInfo", &AnimationEvent::get_animatorStateInfo);
        c.Property("animatorClipInfo", &AnimationEvent::get_animatorClipInfo);
        c.Method("GetHash", &AnimationEvent::GetHash);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimationClip);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimationState);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Animation::Enumerator);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Animation);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimationEvent);
