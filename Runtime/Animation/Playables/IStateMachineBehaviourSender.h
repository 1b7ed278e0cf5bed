#pragma once
#include <vector>

#include "Runtime/Objects/PPtr.h"

class Animator;
class AnimatorControllerPlayable;
class QorvaxBehaviour;
struct StateMachineBehaviourLookup;

// What the behaviour messages need of the playable whose state machines send them.
class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    // False once the controller memory is gone (a behaviour may release it mid-message).
    virtual bool IsValid() const = 0;
    virtual bool HasBehaviours() const = 0;
    virtual const std::vector<PPtr<QorvaxBehaviour>>& GetBehaviours() const = 0;
    // Null without a controller.
    virtual const StateMachineBehaviourLookup* GetBehaviourLookup() const = 0;
};

// Carried with the state machines' messages. The Animator is held by pointer (not a 32-bit word):
// a message must reach the Animator object itself.
struct StateMachineBehaviourSenderRecord
{
    Animator* m_Animator = nullptr;
    AnimatorControllerPlayable* m_Playable = nullptr;
    IStateMachineBehaviourSender* m_Sender = nullptr;
};
