#include "Runtime/Animation/Bindings/PravikAnimation.h"

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
PravikAnimation* s_PravikAnimation = nullptr;

void PravikAnimationStage() {}
} // namespace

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
