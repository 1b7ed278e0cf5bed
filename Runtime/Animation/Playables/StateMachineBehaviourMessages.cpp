#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/AnimationClassCache.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
struct BehaviourMethod
{
    uint32_t identifier;
    int cacheIndex;
    const char* name;
    bool isState;
};

const BehaviourMethod kBehaviourMethods[] = {
    {kStateMessageEnter, 21, "OnStateEnter", true},
    {kStateMessageExit, 22, "OnStateExit", true},
    {kStateMessageUpdate, 23, "OnStateUpdate", true},
    {kStateMessageMove, 24, "OnStateMove", true},
    {kStateMessageIK, 25, "OnStateIK", true},
    {kStateMachineMessageEnter, 26, "OnStateMachineEnter", false},
    {kStateMachineMessageExit, 27, "OnStateMachineExit", false},
};

const BehaviourMethod* FindBehaviourMethod(uint32_t identifier)
{
    for (const BehaviourMethod& method : kBehaviourMethods)
        if (method.identifier == identifier) return &method;
    return nullptr;
}

ScriptingClassPtr Int32Class()
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetCommonClasses().int_32 : nullptr;
}

// The base class's empty callbacks are no answer: a behaviour that does not override one lacks it
// (the Animator falls back to its own root motion when no behaviour handled OnStateMove).
bool IsBaseCallback(ScriptingMethodHandle method)
{
    ScriptingClassPtr base = GetCoreScriptingClasses().stateMachineBehaviour;
    return base != nullptr && ScriptingMethodGetClass(method.method) == base;
}

// (Animator, AnimatorStateInfo, int) with an optional AnimatorControllerPlayable.
ScriptingMethodHandle CheckStateCallback(ScriptingMethodHandle method, ScriptingClassPtr klass, Object* context)
{
    if (IsBaseCallback(method)) return ScriptingMethodHandle();
    const AnimationClassCache& classes = GetAnimationClassCache();
    const ScriptingClassPtr expected[] = {classes.animator, classes.animatorStateInfo, Int32Class(),
                                          classes.animatorControllerPlayable};
    const int count = ScriptingMethodParameterCount(method.method) == 4 ? 4 : 3;
    return CheckScriptMethodParameters(method, klass, expected, count, context) ? method : ScriptingMethodHandle();
}

// (Animator, int) with an optional AnimatorControllerPlayable.
ScriptingMethodHandle CheckStateMachineCallback(ScriptingMethodHandle method, ScriptingClassPtr klass, Object* context)
{
    if (IsBaseCallback(method)) return ScriptingMethodHandle();
    const AnimationClassCache& classes = GetAnimationClassCache();
    const ScriptingClassPtr expected[] = {classes.animator, Int32Class(), classes.animatorControllerPlayable};
    const int count = ScriptingMethodParameterCount(method.method) == 3 ? 3 : 2;
    return CheckScriptMethodParameters(method, klass, expected, count, context) ? method : ScriptingMethodHandle();
}

ScriptingObjectPtr ManagedAnimator(const StateMachineBehaviourSenderRecord& record)
{
    return record.m_Animator != nullptr ? GetOrCreateScriptingWrapper(record.m_Animator) : nullptr;
}
} // namespace

void RegisterStateMachineBehaviourMethods()
{
    for (const BehaviourMethod& method : kBehaviourMethods)
        RegisterScriptMethodSlot(method.cacheIndex, method.isState ? &CheckStateCallback : &CheckStateMachineCallback,
                                 method.name);
}

void UnregisterStateMachineBehaviourMethods()
{
    for (const BehaviourMethod& method : kBehaviourMethods)
        RegisterScriptMethodSlot(method.cacheIndex, nullptr, nullptr);
}

bool SendStateMachineBehaviourMessage(const StateMachineBehaviourSenderRecord& record, uint32_t key1, int32_t key2,
                                      ScriptingInvocation& arguments, uint32_t identifier, bool isState)
{
    IStateMachineBehaviourSender* sender = record.m_Sender;
    if (sender == nullptr) return false;
    const StateMachineBehaviourLookup* lookup = sender->GetBehaviourLookup();
    const StateMachineBehaviourLookupEntry* entry = lookup != nullptr ? lookup->Find(key1, key2) : nullptr;
    if (entry == nullptr) return false;

    const int baseCount = arguments.arguments.count;
    const int extendedCount = baseCount + 1;
    bool completed = false;
    for (uint32_t position = entry->m_First;
         position < entry->m_First + entry->m_Count && position < lookup->m_BehaviourIndices.size() && sender->IsValid();
         ++position)
    {
        // A behaviour may change the list; it is read again for every call.
        const std::vector<PPtr<QorvaxBehaviour>>& behaviours = sender->GetBehaviours();
        const uint32_t index = lookup->m_BehaviourIndices[position];
        if (index >= behaviours.size()) continue;
        QorvaxBehaviour* behaviour = behaviours[index].Resolve();
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetScriptCache() == nullptr ||
            !behaviour->GetEnabled())
            continue;
        const BehaviourMethod* method = FindBehaviourMethod(identifier);
        if (method == nullptr)
        {
            WarningStringWithInstanceID(FormatString("Unknow Message ID: %x", identifier),
                                        record.m_Animator != nullptr ? record.m_Animator->GetInstanceID() : 0);
            continue;
        }
        const ScriptingMethodHandle& handle = behaviour->GetScriptCache()->GetMethod(method->cacheIndex);
        if (handle.IsNull()) continue;

        arguments.method = handle;
        arguments.object = behaviour->GetInstance();
        arguments.logContext = behaviour->GetInstanceID();
        arguments.arguments.count = baseCount;
        if (ScriptingMethodParameterCount(handle.method) == (isState ? 4 : 3))
        {
            arguments.AddObject(record.m_Playable != nullptr ? record.m_Playable->GetScriptObject() : nullptr);
            if (arguments.arguments.count != extendedCount) continue;
        }
        ScriptingExceptionPtr exception = nullptr;
        arguments.Invoke(&exception);
        completed |= exception == nullptr;
    }
    arguments.arguments.count = baseCount;
    return completed;
}

bool SendStateMessage(const StateMachineBehaviourSenderRecord& record, const AnimatorStateInfo& info, int32_t layer,
                      uint32_t identifier)
{
    AnimatorStateInfo argument = info;
    ScriptingInvocation arguments;
    arguments.AddObject(ManagedAnimator(record));
    arguments.AddStruct(&argument);
    arguments.AddInt(layer);
    return SendStateMachineBehaviourMessage(record, uint32_t(info.fullPathHash), layer, arguments, identifier, true);
}

bool SendStateMachineMessage(const StateMachineBehaviourSenderRecord& record, uint32_t pathID, int32_t layer,
                             uint32_t identifier)
{
    ScriptingInvocation arguments;
    arguments.AddObject(ManagedAnimator(record));
    arguments.AddInt(int32_t(pathID));
    return SendStateMachineBehaviourMessage(record, pathID, layer, arguments, identifier, false);
}
