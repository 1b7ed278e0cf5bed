#pragma once
#include "Runtime/Animation/Bindings/AnimationSetMemory.h"
#include "Runtime/Animation/Bindings/AnimatorPropertyTargets.h"
#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/Bindings/ControllerValueSet.h"
#include "Runtime/Animation/Evaluation/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/PravikAllocator.h"

// What an Animator binds: the avatar's run-time records and skeleton bindings, then the controller
// bindings (the targets of a value set in the scene and the defaults captured there).
struct AnimatorAvatarDataSet
{
    const AvatarConstant* m_AvatarConstant = nullptr;
    AvatarInput* m_AvatarInput = nullptr;
    AvatarOutput* m_AvatarOutput = nullptr;
    AvatarMemory* m_AvatarMemory = nullptr;
    AvatarWorkspace* m_AvatarWorkspace = nullptr;
    // One of the two, by the Animator's m_HasTransformHierarchy.
    AnimatorSkeletonBindings* m_SkeletonBindings = nullptr;
    AnimatorSkinnedMeshRoots* m_SkinnedMeshRoots = nullptr;
    // The avatar constant was made from the hierarchy because the avatar gave none.
    bool m_OwnsDefaultAvatar = false;
    // The avatar constant's human has a skeleton: fixed while it is bound, asked at every write.
    bool m_HumanSkeleton = false;
    bool m_Ready = false;
    pravik::memory::PravikAllocator m_AvatarAllocator{kMemAnimation};

    AnimatorPropertyTargets* m_PropertyTargets = nullptr;
    const ControllerValueSet* m_ValueSet = nullptr;
    // The value set built here for a graph played without a controller.
    ControllerValueSet* m_OwnedValueSet = nullptr;
    // Sized for the whole value set: the scene's values and the set's shared constants.
    ValueArray* m_DefaultValues = nullptr;
    AnimationSetMemory* m_ClipSetMemory = nullptr;
    // The flags of the values a graph evaluation wrote, over the targets' values.
    ValueArrayMask* m_WrittenMask = nullptr;
    pravik::memory::PravikAllocator m_BindingAllocator{kMemAnimation};
};
