#pragma once
// The game's finite-state machine, generic over its code enumeration (32-bit): states registered
// under codes, and change requests that only record the code and argument; the next Update
// carries the last request out (the old state exits, the new one enters with the argument) and
// then updates the current state. Main thread only.
//
// Update reads the request after the old state's Exit returns, so a request made there retargets
// the change; it clears the pending flag after the new state's Enter returns, so a request made
// there is recorded but not carried out.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/StateBase.h"

namespace Game
{
template <class Code> class StateMachine : public qorvax::Object
{
public:
    using StateMap = qorvax::Dictionary<Code, StateBase*>;

    StateMap* states;
    StateBase* currentState;
    Code currentCode;
    Code requestedCode;
    qorvax::Object* changeArgument;
    bool changePending;

    void ctor() { states = qorvax::New<StateMap>(); }

    // False, keeping the registered state, when the code is taken.
    virtual bool AddState(Code code, StateBase* state)
    {
        if (states->ContainsKey(code))
            return false;
        states->Add(code, state);
        return true;
    }
    // Through the two-argument slot, so an override of that form sees these requests too.
    virtual void ChangeState(Code code) { ChangeState(code, nullptr); }
    // A code nobody registered changes nothing, not even an earlier request.
    virtual void ChangeState(Code code, qorvax::Object* argument)
    {
        if (!states->ContainsKey(code))
            return;
        requestedCode = code;
        changeArgument = argument;
        changePending = true;
    }
    virtual void SendToCurrentState(qorvax::Object* message)
    {
        if (currentState != nullptr)
            currentState->OnMessage(message);
    }
    virtual void Update()
    {
        if (changePending)
        {
            if (currentState != nullptr)
                currentState->Exit();
            currentCode = requestedCode;
            currentState = states->get_Item(requestedCode);
            // A state registered as null fails here, as a call on a null reference does.
            if (currentState == nullptr)
                qorvax::RaiseNullReference("");
            currentState->Enter(changeArgument);
            changePending = false;
        }
        if (StateBase* state = get_CurrentState())
            state->Update();
    }
    virtual void SendValuesToCurrentState(float x, float z, float strength)
    {
        if (currentState != nullptr)
            currentState->OnInput(x, z, strength);
    }
    virtual void NotifyCurrentState()
    {
        if (currentState != nullptr)
            currentState->OnInputReleased();
    }

    StateBase* get_CurrentState() { return currentState; }
    Code get_CurrentStateCode() { return currentCode; }
    Code get_RequestedStateCode() { return requestedCode; }

    QORVAX_GENERIC_CLASS(StateMachine, qorvax::Object, "Game.dll", "Game", "StateMachine`1")
    {
        c.GenericInstance(qorvax::type<Code>);
        c.Field("states", &StateMachine::states, qorvax::kFieldPrivate);
        c.Field("currentState", &StateMachine::currentState, qorvax::kFieldPrivate);
        c.Field("currentCode", &StateMachine::currentCode, qorvax::kFieldPrivate);
        c.Field("requestedCode", &StateMachine::requestedCode, qorvax::kFieldPrivate);
        c.Field("changeArgument", &StateMachine::changeArgument, qorvax::kFieldPrivate);
        c.Field("changePending", &StateMachine::changePending, qorvax::kFieldPrivate);
        c.Constructor(&StateMachine::ctor);
        c.VirtualMethod("AddState", &StateMachine::AddState);
        c.VirtualMethod("ChangeState", static_cast<void (StateMachine::*)(Code)>(&StateMachine::ChangeState));
        c.VirtualMethod("ChangeState",
                        static_cast<void (StateMachine::*)(Code, qorvax::Object*)>(&StateMachine::ChangeState));
        c.VirtualMethod("SendToCurrentState", &StateMachine::SendToCurrentState);
        c.VirtualMethod("Update", &StateMachine::Update);
        c.VirtualMethod("SendValuesToCurrentState", &StateMachine::SendValuesToCurrentState);
        c.VirtualMethod("NotifyCurrentState", &StateMachine::NotifyCurrentState);
        c.Property("CurrentState", &StateMachine::get_CurrentState);
        c.Property("CurrentStateCode", &StateMachine::get_CurrentStateCode);
        c.Property("RequestedStateCode", &StateMachine::get_RequestedStateCode);
    }
};
} // namespace Game
