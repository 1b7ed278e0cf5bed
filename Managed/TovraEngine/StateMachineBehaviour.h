#pragma once
// The base of the scripts an animator state machine runs, and the attribute that makes one instance
// serve every animator sharing the controller.
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
// Every callback does nothing here; scripts override those they need.
class StateMachineBehaviour : public ScriptableObject
{
public:
    using ControllerPlayable = Experimental::Director::AnimatorControllerPlayable;

    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateEnter(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateExit(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMove(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
    virtual void OnStateIK(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    virtual void OnStateMachineEnter(Animator*, int32_t) {}
    virtual void OnStateMachineEnter(Animator*, int32_t, ControllerPlayable*) {}
    virtual void OnStateMachineExit(Animator*, int32_t) {}
    virtual void OnStateMachineExit(Animator*, int32_t, ControllerPlayable*) {}

private:
    using StateCallback = void (StateMachineBehaviour::*)(Animator*, AnimatorStateInfo, int32_t);
    using StateCallbackWithController =
        void (StateMachineBehaviour::*)(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*);
    using MachineCallback = void (StateMachineBehaviour::*)(Animator*, int32_t);
    using MachineCallbackWithController = void (StateMachineBehaviour::*)(Animator*, int32_t, ControllerPlayable*);

public:
    QORVAX_CLASS(StateMachineBehaviour, ScriptableObject, "TovraEngine.dll", "TovraEngine", "StateMachineBehaviour")
    {
        c.Abstract();
        c.VirtualMethod("OnStateEnter", static_cast<StateCallback>(&StateMachineBehaviour::OnStateEnter));
        c.VirtualMethod("OnStateEnter", static_cast<StateCallbackWithController>(&StateMachineBehaviour::OnStateEnter));
        c.VirtualMethod("OnStateUpdate", static_cast<StateCallback>(&StateMachineBehaviour::OnStateUpdate));
        c.VirtualMethod("OnStateUpdate", static_cast<StateCallbackWithController>(&StateMachineBehaviour::OnStateUpdate));
        c.VirtualMethod("OnStateExit", static_cast<StateCallback>(&StateMachineBehaviour::OnStateExit));
        c.VirtualMethod("OnStateExit", static_cast<StateCallbackWithController>(&StateMachineBehaviour::OnStateExit));
        c.VirtualMethod("OnStateMove", static_cast<StateCallback>(&StateMachineBehaviour::OnStateMove));
        c.VirtualMethod("OnStateMove", static_cast<StateCallbackWithController>(&StateMachineBehaviour::OnStateMove));
        c.VirtualMethod("OnStateIK", static_cast<StateCallback>(&StateMachineBehaviour::OnStateIK));
        c.VirtualMethod("OnStateIK", static_cast<StateCallbackWithController>(&StateMachineBehaviour::OnStateIK));
        c.VirtualMethod("OnStateMachineEnter", static_cast<MachineCallback>(&StateMachineBehaviour::OnStateMachineEnter));
        c.VirtualMethod("OnStateMachineEnter",
                        static_cast<MachineCallbackWithController>(&StateMachineBehaviour::OnStateMachineEnter));
        c.VirtualMethod("OnStateMachineExit", static_cast<MachineCallback>(&StateMachineBehaviour::OnStateMachineExit));
        c.VirtualMethod("OnStateMachineExit",
                        static_cast<MachineCallbackWithController>(&StateMachineBehaviour::OnStateMachineExit));
    }
};

class SharedBetweenAnimatorsAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(SharedBetweenAnimatorsAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "SharedBetweenAnimatorsAttribute")
    {
    }
};
} // namespace TovraEngine
