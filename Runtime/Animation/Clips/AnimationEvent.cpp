#include "Runtime/Animation/Clips/AnimationEvent.h"

#include <cstring>

#include "Runtime/Animation/Clips/AnimationClassCache.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingTypeCodes.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
ScriptingClassPtr GetAnimationEventClass()
{
    return GetAnimationClassCache().animationEvent;
}

// A script component stands for itself through its managed instance; any other object through
// the wrapper of its class.
ScriptingObjectPtr ManagedObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsScriptComponent())
        return static_cast<QorvaxBehaviour*>(object)->GetInstance();
    return GetOrCreateScriptingWrapper(object);
}

ScriptingObjectPtr CreateScriptingEvent(const AnimationEvent& event)
{
    ScriptingClassPtr klass = GetAnimationEventClass();
    ScriptingObjectPtr managed = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    ScriptingAnimationEvent value;
    event.FillScriptingEvent(value);
    std::memcpy(ScriptingObjectFirstFieldAddress(managed), &value, sizeof(value));
    return managed;
}

// Adds the one argument the event gives a function of that parameter; false when the parameter
// can take none of the event's values.
bool AddEventArgument(const AnimationEvent& event, ScriptingMethodPtr method, ScriptingInvocation& invocation)
{
    ScriptingTypePtr type = ScriptingMethodGetParameterType(method, 0);
    ScriptingClassPtr parameterClass = type != nullptr ? ScriptingTypeGetClassOrElementClass(type) : nullptr;
    switch (type != nullptr ? ScriptingTypeGetTypeEnum(type) : 0)
    {
    case kTypeSingle:
        invocation.AddFloat(event.floatParameter);
        return true;
    case kTypeInt32:
        invocation.AddInt(event.intParameter);
        return true;
    case kTypeString:
        invocation.AddString(event.data.c_str());
        return true;
    default:
        break;
    }
    if (parameterClass == nullptr)
        return false;
    if (parameterClass == GetAnimationEventClass())
    {
        invocation.AddObject(CreateScriptingEvent(event));
        return true;
    }
    ScriptingClassPtr engineObjectClass = GetCoreScriptingClasses().object;
    if (engineObjectClass != nullptr && ScriptingClassIsSubclassOf(parameterClass, engineObjectClass))
    {
        Object* referenced = event.objectReferenceParameter.Resolve();
        if (referenced == nullptr)
        {
            invocation.AddObject(nullptr);
            return true;
        }
        ScriptingObjectPtr managed = ManagedObjectOf(referenced);
        if (managed != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed), parameterClass))
        {
            invocation.AddObject(managed);
            return true;
        }
    }
    if (ScriptingClassIsEnum(parameterClass))
    {
        invocation.AddEnum(event.intParameter);
        return true;
    }
    return false;
}
} // namespace

bool AnimationEvent::Fire(Tovra::Component& target, AnimationState* state, const AnimatorStateInfo* stateInfo,
                          const AnimatorClipInfo* clipInfoSource)
{
    Tovra::GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // A called function may add or remove components: the count is read again at every step.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != QorvaxBehaviour::kClassID)
            continue;
        QorvaxBehaviour& behaviour = static_cast<QorvaxBehaviour&>(gameObject->GetComponentAtIndex(i));
        ScriptingObjectPtr instance = behaviour.GetInstance();
        ScriptingClassPtr klass = behaviour.GetScriptClass();
        if (instance == nullptr || klass == nullptr)
            continue;
        const ScriptingMethodHandle method = ScriptingFindMethod(klass, functionName.c_str(), -1);
        if (method.IsNull())
            continue;

        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.logContext = behaviour.GetInstanceID();
        stateSender = state;
        animatorStateInfo = stateInfo;
        animatorClipInfo = clipInfoSource;
        const int parameters = ScriptingMethodParameterCount(method.method);
        if (parameters > 1 || (parameters == 1 && !AddEventArgument(*this, method.method, invocation)))
        {
            ErrorStringWithInstanceID(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                             "parameters and the parameter can only be: string, float, int, enum, Object and "
                             "AnimationEvent.",
                             ScriptingMethodGetName(method.method), ScriptingClassGetName(klass)),
                behaviour.GetInstanceID());
        }
        else
        {
            const bool disallowed = GetDisallowDestroyImmediate();
            SetDisallowDestroyImmediate(true);
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(&exception);
            SetDisallowDestroyImmediate(disallowed);
        }
        stateSender = nullptr;
        animatorStateInfo = nullptr;
        animatorClipInfo = nullptr;
    }
    return true;
}

void AnimationEvent::FillScriptingEvent(ScriptingAnimationEvent& out) const
{
    std::memset(&out, 0, sizeof(out));
    out.time = time;
    out.functionName = ScriptingStringNew(functionName.c_str());
    out.stringParameter = ScriptingStringNew(data.c_str());
    out.objectReferenceParameter = ManagedObjectOf(objectReferenceParameter.Resolve());
    out.floatParameter = floatParameter;
    out.intParameter = intParameter;
    out.messageOptions = messageOptions;
    out.source = stateSender != nullptr     ? kAnimationEventSourceLegacy
                 : animatorClipInfo != nullptr ? kAnimationEventSourceAnimator
                                               : kAnimationEventSourceNone;
    if (stateSender != nullptr)
        out.animationState = GetOrCreateTrackedReferenceWrapper(stateSender, stateSender->GetScriptingHandleSlot(),
                                                                GetAnimationClassCache().animationState);
    if (animatorStateInfo != nullptr)
        out.animatorStateInfo = *animatorStateInfo;
    if (animatorClipInfo != nullptr)
        out.animatorClipInfo = *animatorClipInfo;
}
