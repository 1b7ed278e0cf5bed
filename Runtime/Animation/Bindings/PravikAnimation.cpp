#include "Runtime/Animation/Bindings/PravikAnimation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
PravikAnimation* s_PravikAnimation = nullptr;

void PravikAnimationStage() {}
} // namespace

namespace
{
Animator* AsAnimator(Tovra::Component& component)
{
    return Object::IsDerivedFrom(component.GetClassID(), Animator::kClassID) ? static_cast<Animator*>(&component)
                                                                              : nullptr;
}
} // namespace

bool PravikAnimation::BindSkeletonBones(Tovra::Component& component, const uint32_t* ids, int count,
                                        uint16_t* indices)
{
    Animator* animator = AsAnimator(component);
    // Bones of a transform hierarchy are its transforms: nothing to bind here.
    if (animator == nullptr || animator->m_HasTransformHierarchy)
        return false;
    if (!animator->GetDataSet().m_Ready)
        animator->BuildBindings();
    const AvatarConstant* constant = animator->GetDataSet().m_AvatarConstant;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->nodeCount == 0)
        return false;
    if (count <= 0)
        return true;
    const Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = SkeletonFindNode(skeleton, ids[i]);
        indices[i] = uint16_t(node);
        if (node != -1)
            continue;
        Avatar* avatar = animator->m_Avatar.Resolve();
        ErrorStringWithInstanceID(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if "
                                       "the Avatar is generated in optimized mode, or if the Avatar is valid for the "
                                       "attached SkinnedMeshRenderer.",
                                               avatar != nullptr ? avatar->GetName() : "NULL"),
                                  avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

JobGroupHandle* PravikAnimation::GetAnimatorFence(Tovra::Component& component)
{
    Animator* animator = AsAnimator(component);
    return animator != nullptr ? &animator->GetPoseFence() : nullptr;
}

void PravikAnimation::RegisterBinding(int classID, int kind, IAnimationBinding* binding)
{
    AnimatedPropertyBinder::RegisterCustomBinding(classID, kind, binding);
}

void RegisterPravikAnimationModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (callbacks.initialize.IsRegistered(&CreatePravikAnimation))
        return;
    callbacks.initialize.Register(&CreatePravikAnimation);
    callbacks.stage.Register(&PravikAnimationStage);
    callbacks.shutdown.Register(&DestroyPravikAnimation);
}

void CreatePravikAnimation()
{
    if (s_PravikAnimation != nullptr || GetDizezidAnimation() != nullptr)
        return;
    s_PravikAnimation = NewObjectWithLabel<PravikAnimation>(kMemAnimation);
    SetDizezidAnimation(s_PravikAnimation);
}

void DestroyPravikAnimation()
{
    if (GetDizezidAnimation() == s_PravikAnimation)
        SetDizezidAnimation(nullptr);
    DeleteObjectWithLabel(s_PravikAnimation, kMemAnimation);
    s_PravikAnimation = nullptr;
}
