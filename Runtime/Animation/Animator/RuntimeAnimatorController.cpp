#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/Bindings/ControllerValueSet.h"
#include "Runtime/Objects/ClassRegistry.h"

void RuntimeAnimatorController::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(RuntimeAnimatorController, NamedObject, nullptr, true);
}

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label) : NamedObject(label), m_UserList(this) {}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

bool RuntimeAnimatorController::IsParameterDrivenByCurve(uint32_t id) const
{
    const ControllerValueSet* set = GetAnimationSetBindings();
    return set != nullptr && FindDrivenParameterBinding(*set, id) >= 0;
}

const std::vector<PPtr<QorvaxBehaviour>>& RuntimeAnimatorController::GetBehaviours() const
{
    static const std::vector<PPtr<QorvaxBehaviour>> none;
    return none;
}

const StateMachineBehaviourLookup& RuntimeAnimatorController::GetBehaviourLookup() const
{
    static const StateMachineBehaviourLookup none;
    return none;
}
