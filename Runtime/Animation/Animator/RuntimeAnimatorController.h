#pragma once
#include <vector>

#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Support/PeerLinkList.h"

class AnimationClip;
class QorvaxBehaviour;
struct ControllerConstant;
struct ControllerValueSet;

// The asset an Animator plays: a controller's constant, the value set of its clips and the clips.
// The Animators that play it are linked to it through its user list, so that changes reach them.
// Abstract: no stored controller class exists yet; code (tests) gives the concrete ones.
class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93, "RuntimeAnimatorController")

public:
    explicit RuntimeAnimatorController(MemoryLabel label);
    // Unlinks every user.
    void CleanupBeforeDestroy() override;

    // Null when the controller has none (or a damaged one).
    virtual const ControllerConstant* GetAsset() const = 0;
    virtual const ControllerValueSet* GetAnimationSetBindings() const = 0;
    // Indexed by the clip indices of the controller's blend trees.
    virtual const std::vector<AnimationClip*>& GetAnimationClips() const = 0;

    // The state machine behaviours of its states and state machines, and which of them answer
    // which state or state machine; none unless the concrete controller has some.
    virtual const std::vector<PPtr<QorvaxBehaviour>>& GetBehaviours() const;
    virtual const StateMachineBehaviourLookup& GetBehaviourLookup() const;

    PeerLinkList& GetUserList() { return m_UserList; }
    // Whether a clip of the controller animates the parameter (a float binding of the Animator
    // class with the parameter's identifier): scripts may not set it then.
    bool IsParameterDrivenByCurve(uint32_t id) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    PeerLinkList m_UserList;
};
