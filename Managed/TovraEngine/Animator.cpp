#include "Managed/TovraEngine/Animator.h"

#include <cstring>
#include <limits>

namespace TovraEngine
{
void Animator::CrossFade(qorvax::String* stateName, float transitionDuration)
{
    CrossFade(StringToHash(stateName), transitionDuration, -1, -std::numeric_limits<float>::infinity());
}

void Animator::CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
{
    static qorvax::InternalCall<void(Animator*, int32_t, float, int32_t, float)> s_Call(
        "TovraEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single)");
    s_Call(this, stateNameHash, transitionDuration, layer, normalizedTime);
}

int32_t Animator::StringToHash(qorvax::String* name)
{
    static qorvax::InternalCall<int32_t(qorvax::String*)> s_Call("TovraEngine.Animator::StringToHash(System.String)");
    return s_Call(name);
}

RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    static qorvax::InternalCall<RuntimeAnimatorController*(Animator*)> s_Call(
        "TovraEngine.Animator::get_runtimeAnimatorController()");
    return s_Call(this);
}

void Animator::SetTriggerString(qorvax::String* name)
{
    static qorvax::InternalCall<void(Animator*, qorvax::String*)> s_Call(
        "TovraEngine.Animator::SetTriggerString(System.String)");
    s_Call(this, name);
}

void Animator::ResetTriggerString(qorvax::String* name)
{
    static qorvax::InternalCall<void(Animator*, qorvax::String*)> s_Call(
        "TovraEngine.Animator::ResetTriggerString(System.String)");
    s_Call(this, name);
}

AnimatorTransitionInfoNative ToNative(const AnimatorTransitionInfo& info)
{
    // Managed code may leave any non-zero byte in the flag: read it as a byte, not as a bool.
    uint8_t anyState = 0;
    std::memcpy(&anyState, &info.m_AnyState, 1);
    return {info.m_FullPath, info.m_UserName, info.m_Name, info.m_NormalizedTime, uint8_t(anyState != 0 ? 1 : 0),
            info.m_TransitionType};
}

AnimatorTransitionInfo FromNative(const AnimatorTransitionInfoNative& info)
{
    AnimatorTransitionInfo managed{};
    managed.m_FullPath = info.fullPathHash;
    managed.m_UserName = info.userNameHash;
    managed.m_Name = info.nameHash;
    managed.m_NormalizedTime = info.normalizedTime;
    managed.m_AnyState = info.anyState != 0;
    managed.m_TransitionType = info.transitionType;
    return managed;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::RuntimeAnimatorController);
QORVAX_DESCRIBE_CLASS(TovraEngine::Animator);
QORVAX_DESCRIBE_CLASS(TovraEngine::AnimatorStateInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::AnimatorTransitionInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::AnimatorClipInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::Experimental::Director::AnimatorControllerPlayable);
