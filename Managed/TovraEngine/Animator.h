#pragma once
// The Animator as scripts drive it (triggers, cross-fades, name hashes, its controller) and the
// read-only records that describe its state machines: a state, a transition, a clip's weight.
#include <cstdint>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Playable.h"

namespace TovraEngine
{
class RuntimeAnimatorController : public Object
{
public:
    QORVAX_CLASS(RuntimeAnimatorController, Object, "TovraEngine.dll", "TovraEngine", "RuntimeAnimatorController") {}
};

class Animator : public Behaviour
{
public:
    void SetTrigger(qorvax::String* name) { SetTriggerString(name); }
    void ResetTrigger(qorvax::String* name) { ResetTriggerString(name); }
    // Layer -1 (the first layer holding the state) and normalised time negative infinity (keep a
    // state that is already current or next, else start at 0).
    void CrossFade(qorvax::String* stateName, float transitionDuration);
    void CrossFade(qorvax::String* stateName, float transitionDuration, int32_t layer, float normalizedTime)
    {
        CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime);
    }
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime);
    // CRC-32 of the name's UTF-8 bytes as a signed integer; 0 for null.
    static int32_t StringToHash(qorvax::String* name);
    RuntimeAnimatorController* get_runtimeAnimatorController();

private:
    void SetTriggerString(qorvax::String* name);
    void ResetTriggerString(qorvax::String* name);
    static constexpr uint16_t kPrivate = 0x1;

public:
    QORVAX_CLASS(Animator, Behaviour, "TovraEngine.dll", "TovraEngine", "Animator")
    {
        c.Sealed();
        c.Method("SetTrigger", &Animator::SetTrigger);
        c.Method("ResetTrigger", &Animator::ResetTrigger);
        c.Method("CrossFade", static_cast<void (Animator::*)(qorvax::String*, float)>(&Animator::CrossFade));
        c.Method("CrossFade",
                 static_cast<void (Animator::*)(qorvax::String*, float, int32_t, float)>(&Animator::CrossFade));
        c.Method("CrossFade", static_cast<void (Animator::*)(int32_t, float, int32_t, float)>(&Animator::CrossFade));
        c.Method("StringToHash", &Animator::StringToHash);
        c.Property("runtimeAnimatorController", &Animator::get_runtimeAnimatorController);
        c.Method("SetTriggerString", &Animator::SetTriggerString, kPrivate);
        c.Method("ResetTriggerString", &Animator::ResetTriggerString, kPrivate);
    }
};

// 36 bytes, as the engine copies it.
struct AnimatorStateInfo
{
    int32_t m_Name; // the short name's hash
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;

    // The full path, the short name or the path name.
    bool IsName(qorvax::String* name) const
    {
        const int32_t hash = Animator::StringToHash(name);
        return hash == m_FullPath || hash == m_Name || hash == m_Path;
    }
    bool IsTag(qorvax::String* tag) const { return Animator::StringToHash(tag) == m_Tag; }
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Path; }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }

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
        c.Method("IsName", &AnimatorStateInfo::IsName);
        c.Method("IsTag", &AnimatorStateInfo::IsTag);
        c.Property("fullPathHash", &AnimatorStateInfo::get_fullPathHash);
        c.Property("nameHash", &AnimatorStateInfo::get_nameHash);
        c.Property("shortNameHash", &AnimatorStateInfo::get_shortNameHash);
        c.Property("normalizedTime", &AnimatorStateInfo::get_normalizedTime);
        c.Property("length", &AnimatorStateInfo::get_length);
        c.Property("speed", &AnimatorStateInfo::get_speed);
        c.Property("speedMultiplier", &AnimatorStateInfo::get_speedMultiplier);
        c.Property("tagHash", &AnimatorStateInfo::get_tagHash);
        c.Property("loop", &AnimatorStateInfo::get_loop);
    }
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// 24 bytes: the any-state flag is a byte padded to 4.
struct AnimatorTransitionInfo
{
    enum : int32_t
    {
        kEntry = 2,
        kExit = 4,
    };

    int32_t m_FullPath;
    int32_t m_UserName;
    int32_t m_Name;
    float m_NormalizedTime;
    bool m_AnyState;
    int32_t m_TransitionType;

    bool IsName(qorvax::String* name) const
    {
        return Animator::StringToHash(name) == m_Name || Animator::StringToHash(name) == m_FullPath;
    }
    bool IsUserName(qorvax::String* name) const { return Animator::StringToHash(name) == m_UserName; }
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_entry() const { return (m_TransitionType & kEntry) != 0; }
    bool get_exit() const { return (m_TransitionType & kExit) != 0; }

    QORVAX_STRUCT(AnimatorTransitionInfo, "TovraEngine.dll", "TovraEngine", "AnimatorTransitionInfo")
    {
        c.Field("m_FullPath", &AnimatorTransitionInfo::m_FullPath, qorvax::kFieldPrivate);
        c.Field("m_UserName", &AnimatorTransitionInfo::m_UserName, qorvax::kFieldPrivate);
        c.Field("m_Name", &AnimatorTransitionInfo::m_Name, qorvax::kFieldPrivate);
        c.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, qorvax::kFieldPrivate);
        c.Field("m_AnyState", &AnimatorTransitionInfo::m_AnyState, qorvax::kFieldPrivate);
        c.Field("m_TransitionType", &AnimatorTransitionInfo::m_TransitionType, qorvax::kFieldPrivate);
        c.Method("IsName", &AnimatorTransitionInfo::IsName);
        c.Method("IsUserName", &AnimatorTransitionInfo::IsUserName);
        c.Property("fullPathHash", &AnimatorTransitionInfo::get_fullPathHash);
        c.Property("nameHash", &AnimatorTransitionInfo::get_nameHash);
        c.Property("userNameHash", &AnimatorTransitionInfo::get_userNameHash);
        c.Property("normalizedTime", &AnimatorTransitionInfo::get_normalizedTime);
        c.Property("anyState", &AnimatorTransitionInfo::get_anyState);
        c.Property("entry", &AnimatorTransitionInfo::get_entry);
        c.Property("exit", &AnimatorTransitionInfo::get_exit);
    }
};
static_assert(sizeof(AnimatorTransitionInfo) == 24);

// What native code reads and writes for an AnimatorTransitionInfo: the flag as exactly 0 or 1.
struct AnimatorTransitionInfoNative
{
    int32_t fullPathHash;
    int32_t userNameHash;
    int32_t nameHash;
    float normalizedTime;
    uint8_t anyState;
    int32_t transitionType;
};
static_assert(sizeof(AnimatorTransitionInfoNative) == 24);
AnimatorTransitionInfoNative ToNative(const AnimatorTransitionInfo& info);
AnimatorTransitionInfo FromNative(const AnimatorTransitionInfoNative& info);

// 8 bytes: the clip's instance ID and its weight.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;

    float get_weight() const { return m_Weight; }

    QORVAX_STRUCT(AnimatorClipInfo, "TovraEngine.dll", "TovraEngine", "AnimatorClipInfo")
    {
        c.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, qorvax::kFieldPrivate);
        c.Field("m_Weight", &AnimatorClipInfo::m_Weight, qorvax::kFieldPrivate);
        c.Property("weight", &AnimatorClipInfo::get_weight);
    }
};
static_assert(sizeof(AnimatorClipInfo) == 8);
} // namespace TovraEngine

namespace TovraEngine::Experimental::Director
{
// The playable an Animator runs its controller through, as state machine behaviours are handed it.
class AnimatorControllerPlayable : public Playable
{
public:
    QORVAX_CLASS(AnimatorControllerPlayable, Playable, "TovraEngine.dll", "TovraEngine.Experimental.Director",
                 "AnimatorControllerPlayable")
    {
    }
};
} // namespace TovraEngine::Experimental::Director

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RuntimeAnimatorController);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Animator);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimatorStateInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimatorTransitionInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AnimatorClipInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Experimental::Director::AnimatorControllerPlayable);
