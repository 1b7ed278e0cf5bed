#pragma once
#include <cstdint>

#include "Runtime/Animation/Clips/AnimatorStateInfo.h"
#include "Runtime/Animation/Playables/IStateMachineBehaviourSender.h"

class ScriptingInvocation;

// Message identifiers (one bit each) of the state machine behaviour callbacks.
enum StateMachineBehaviourMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
};

// Registers the seven callbacks in the script method table with their parameter checks (the
// Animator's class start-up); the second form clears them again.
void RegisterStateMachineBehaviourMethods();
void UnregisterStateMachineBehaviourMethods();

// Calls the identifier's callback on every enabled behaviour of the key, with `arguments` and, for
// a callback that declares one more parameter, the controller playable's script object. True when
// at least one call returned without an exception.
bool SendStateMachineBehaviourMessage(const StateMachineBehaviourSenderRecord& record, uint32_t key1, int32_t key2,
                                      ScriptingInvocation& arguments, uint32_t identifier, bool isState);
bool SendStateMessage(const StateMachineBehaviourSenderRecord& record, const AnimatorStateInfo& info, int32_t layer,
                      uint32_t identifier);
bool SendStateMachineMessage(const StateMachineBehaviourSenderRecord& record, uint32_t pathID, int32_t layer,
                             uint32_t identifier);
