// Internal calls of TovraEngine.Animation, TovraEngine.AnimationState and TovraEngine.Animator. The
// component calls convert their receiver first (a null or destroyed one raises with an empty
// message); the state calls read the native state from the script's object and raise "GetRef" once
// it is gone. Names cross as UTF-8 copies, released however the call ends.
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/AnimationClassCache.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
Animation& AnimationOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<Animation>(self);
}

AnimationState& AnimationStateOf(ScriptingObjectPtr self)
{
    return *ScriptingTrackedReferenceOrRaise<AnimationState>(self);
}

ScriptingObjectPtr ScriptingStateOf(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return GetOrCreateTrackedReferenceWrapper(state, state->GetScriptingHandleSlot(),
                                              GetAnimationClassCache().animationState);
}

Animator& AnimatorOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<Animator>(self);
}

void ReportTriggerResult(int result, const std::string& name)
{
    if (result != kParameterOk)
        Animator::ReportParameterError(result, name.c_str());
}
} // namespace

// internal call: TovraEngine.Animation::INTERNAL_CALL_Stop
void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    AnimationOf(self).Stop();
}

// internal call: TovraEngine.Animation::INTERNAL_CALL_Rewind
void Animation_CUSTOM_INTERNAL_CALL_Rewind(ScriptingObjectPtr self)
{
    AnimationOf(self).Rewind();
}

// internal call: TovraEngine.Animation::get_isPlaying
bool Animation_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return AnimationOf(self).IsPlaying();
}

// internal call: TovraEngine.Animation::Play
bool Animation_CUSTOM_Play(ScriptingObjectPtr self, ScriptingStringArg animation, int mode)
{
    Animation& component = AnimationOf(self);
    return component.Play(animation.ToUTF8(), mode);
}

// internal call: TovraEngine.Animation::CrossFade
void Animation_CUSTOM_CrossFade(ScriptingObjectPtr self, ScriptingStringArg animation, float fadeLength, int mode)
{
    Animation& component = AnimationOf(self);
    component.CrossFade(animation.ToUTF8(), fadeLength, mode);
}

// internal call: TovraEngine.Animation::PlayDefaultAnimation
bool Animation_CUSTOM_PlayDefaultAnimation(ScriptingObjectPtr self, int mode)
{
    return AnimationOf(self).PlayDefaultAnimation(mode);
}

// internal call: TovraEngine.Animation::GetState
ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringArg name)
{
    Animation& component = AnimationOf(self);
    return ScriptingStateOf(component.GetState(name.ToUTF8()));
}

// internal call: TovraEngine.Animation::GetStateAtIndex
ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int index)
{
    Animation& component = AnimationOf(self);
    if (index < 0 || index >= component.GetStateCount())
        RaiseTovraException("Animation State out of bounds!");
    return ScriptingStateOf(component.GetStateAtIndex(index));
}

// internal call: TovraEngine.Animation::GetStateCount
int Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetStateCount();
}

// internal call: TovraEngine.AnimationState::set_wrapMode
void AnimationState_Set_Custom_PropWrapMode(ScriptingObjectPtr self, int mode)
{
    AnimationStateOf(self).SetWrapMode(mode);
}

// internal call: TovraEngine.AnimationState::set_time
void AnimationState_Set_Custom_PropTime(ScriptingObjectPtr self, float time)
{
    AnimationStateOf(self).SetTime(time);
}

// internal call: TovraEngine.AnimationState::set_speed
void AnimationState_Set_Custom_PropSpeed(ScriptingObjectPtr self, float speed)
{
    AnimationStateOf(self).SetSpeed(speed);
}

// internal call: TovraEngine.AnimationState::get_length
float AnimationState_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return AnimationStateOf(self).GetLength();
}

// internal call: TovraEngine.AnimationState::get_clip
ScriptingObjectPtr AnimationState_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(AnimationStateOf(self).GetClip());
}

// internal call: TovraEngine.Animator::CrossFade
void Animator_CUSTOM_CrossFade(ScriptingObjectPtr self, int stateNameHash, float transitionDuration, int layer,
                               float normalizedTime)
{
    AnimatorOf(self).CrossFade(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

// internal call: TovraEngine.Animator::get_runtimeAnimatorController
ScriptingObjectPtr Animator_Get_Custom_PropRuntimeAnimatorController(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(AnimatorOf(self).GetRuntimeAnimatorController());
}

// internal call: TovraEngine.Animator::StringToHash
int Animator_CUSTOM_StringToHash(ScriptingStringArg name)
{
    if (name.IsNull())
        return 0;
    return Animator::StringToHash(name.ToUTF8().c_str());
}

// internal call: TovraEngine.Animator::SetTriggerString
void Animator_CUSTOM_SetTriggerString(ScriptingObjectPtr self, ScriptingStringArg name)
{
    Animator& animator = AnimatorOf(self);
    const std::string text = name.ToUTF8();
    ReportTriggerResult(animator.SetTrigger(Animator::StringToHash(text.c_str())), text);
}

// internal call: TovraEngine.Animator::ResetTriggerString
void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringArg name)
{
    Animator& animator = AnimatorOf(self);
    const std::string text = name.ToUTF8();
    ReportTriggerResult(animator.ResetTrigger(Animator::StringToHash(text.c_str())), text);
}
