#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// The animation module's object: what code outside animation reaches it through (the
// GetDizezidAnimation slot), from the module's start-up to its shut-down.
class PravikAnimation : public IAnimation
{
public:
    bool BindSkeletonBones(Tovra::Component& animator, const uint32_t* ids, int count, uint16_t* indices) override;
    // Hands the binding to the animated property binder for the class and its subclasses.
    void RegisterBinding(int classID, int kind, IAnimationBinding* binding) override;
    JobGroupHandle* GetAnimatorFence(Tovra::Component& animator) override;
};

// The skinning job the module hands to skinned renderers (an AnimatorSkinningJobData as user
// data): bone matrices from the Animator's global skeleton pose, identity with an error when it has
// none. Frees the record and its mesh data reference.
void SkinFromAnimatorJob(void* userData, uint32_t index);

// Puts the module's creation and destruction into the engine-module lists; the creation runs
// before the classes initialise, so their bindings find the module.
void RegisterPravikAnimationModule();
void CreatePravikAnimation();
void DestroyPravikAnimation();
