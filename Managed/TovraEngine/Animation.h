#pragma once
// The records the engine hands to scripts when a clip's event fires: the event itself, the legacy
// animation state that fired it, and the animator's state and clip descriptions. Their script
// members come with the managed animation API; the engine fills the fields.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TrackedReference.h"

namespace TovraEngine
{
class AnimationState : public TrackedReference
{
public:
    QORVAX_CLASS(AnimationState, TrackedReference, "TovraEngine.dll", "TovraEngine", "AnimationState") {}
};

// 36 bytes, as the engine copies it.
struct AnimatorStateInfo
{
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;

    QORVAX_STRUCT(AnimatorStateInfo, "TovraEngine.dll", "TovraEngine", "AnimatorStateInfo")
    {
        c.Field("m_Name", &AnimatorStateInfo::m_Name, qorvax::kFieldPrivate);
        c.Field("m_Path", &AnimatorStateInfo::m_Path, qorvax::kFieldPrivate);
        c.Field("m_FullPath", &AnimatorStateInfo::m_FullPath, qorvax::kFieldPrivate);
        c.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, qorvax::kFieldPrivate);
        c.Field("m_Length", &AnimatorStateInfo::m_Length, qorvax::kFieldPrivate);
        c.Field("m_Speed", &AnimatorStateInfo::m_Speed, qorvax::kFieldPrivate);
        c.Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, qorvax::kFieldPrivate);
        c.Field("m_Tag", &AnimatorStateInfo::m_Tag, qorvax::kFieldPrivate);
        c.Field("m_Loop", &AnimatorStateInfo::m_Loop, qorvax::kFieldPrivate);
    }
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// 8 bytes: the clip's instance ID and its weight.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;

    QORVAX_STRUCT(AnimatorClipInfo, "TovraEngine.dll", "TovraEngine", "AnimatorClipInfo")
    {
        c.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, qorvax::kFieldPrivate);
        c.Field("m_Weight", &AnimatorClipInfo::m_Weight, qorvax::kFieldPrivate);
    }
};
static_assert(sizeof(AnimatorClipInfo) == 8);

class AnimationEvent : public qorvax::Object
{
public:
    float time;
    qorvax::String* functionName;
    qorvax::String* stringParameter;
    TovraEngine::Object* objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    SendMessageOptions messageOptions;
    // 0 none, 1 a legacy Animation, 2 an Animator.
    int32_t firedBy;
    AnimationState* senderState;
    AnimatorStateInfo animatorStateInfo;
    AnimatorClipInfo animatorClipInfo;

    void ctor()
    {
        time = 0.0f;
        functionName = qorvax::StringNew("");
        stringParameter = qorvax::StringNew("");
        objectReferenceParameter = nullptr;
        floatParameter = 0.0f;
        intParameter = 0;
        messageOptions = SendMessageOptions(0);
        firedBy = 0;
        senderState = nullptr;
        animatorStateInfo = AnimatorStateInfo();
        animatorClipInfo = AnimatorClipInfo();
    }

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
    }
};
} // namespace TovraEngine
