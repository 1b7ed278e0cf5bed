// Hostile stored forms of Animator components through the stored-object readers, as current data
// and as data of versions 1 to 3 (version 2's physics flag); whatever loads names an avatar and a
// controller that resolve to nothing here, and an Animator given those settings on a game object
// binds its avatar records but no controller, plays nothing and answers 64 to a trigger.
#include <cstdlib>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
void PlayLoaded(const Animator& loaded)
{
    if (loaded.GetRuntimeAnimatorController() != nullptr || loaded.m_Avatar.Resolve() != nullptr)
        std::abort();
    Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags("Fuzzed", true, 0, "Transform", nullptr);
    Tovra::GameObject* child = CreateGameObjectWithHideFlags("Child", true, 0, "Transform", nullptr);
    static_cast<Transform*>(child->QueryTransform())->SetParent(static_cast<Transform*>(gameObject->QueryTransform()));
    auto* animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->m_Avatar = loaded.m_Avatar;
    animator->m_Controller = loaded.m_Controller;
    animator->m_CullingMode = loaded.m_CullingMode;
    animator->m_UpdateMode = loaded.m_UpdateMode;
    animator->m_ApplyRootMotion = loaded.m_ApplyRootMotion;
    animator->m_HasTransformHierarchy = loaded.m_HasTransformHierarchy;
    animator->m_AllowConstantClipSamplingOptimization = loaded.m_AllowConstantClipSamplingOptimization;
    gameObject->AddComponentNoAwake(animator);
    animator->AwakeAfterLoad(1);
    if (animator->EnsureBindings() || !animator->GetDataSet().m_Ready || animator->GetBinding() != nullptr ||
        animator->SetTrigger(Animator::StringToHash("Jump")) != kParameterNoControllerPlayable)
        std::abort();
    DestroyObjectWithChecks(gameObject, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<Animator>(bytes, size, "Animator", 3, [](Animator& animator) { PlayLoaded(animator); });
}
