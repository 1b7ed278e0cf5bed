#include "Runtime/Settings/ModuleInterfaces.h"

#include "Runtime/Core/SlotCensus.h"

// Constant-initialised, so a slot read during static initialisation already answers null.
#define TOVRA_MODULE_SLOT(Interface, Getter, Setter) \
    static constinit Interface* s_##Getter = nullptr; \
    Interface* Getter()                               \
    {                                                 \
        return s_##Getter;                            \
    }                                                 \
    void Setter(Interface* module)                    \
    {                                                 \
        s_##Getter = module;                          \
    }

TOVRA_MODULE_SLOT(IParticleSystem, GetParticlesModule, SetParticlesModule)
TOVRA_MODULE_SLOT(IPhysics, GetPhysicsModule, SetPhysicsModule)
TOVRA_MODULE_SLOT(IRaycast, GetPhysicsKitRaycast, SetPhysicsKitRaycast)
TOVRA_MODULE_SLOT(IPhysics2D, GetPhysics2DManager, SetPhysics2DManager)
TOVRA_MODULE_SLOT(IAudio, GetAudioModule, SetAudioModule)
TOVRA_MODULE_SLOT(IOcclusionKit, GetOcclusionKitModule, SetOcclusionKitModule)
TOVRA_MODULE_SLOT(IAnimation, GetDizezidAnimation, SetDizezidAnimation)
TOVRA_MODULE_SLOT(IAnimationStateNetworkProvider, GetAnimationStateNetworkProvider, SetAnimationStateNetworkProvider)
TOVRA_MODULE_SLOT(IIMGUI, GetIMGUIModule, SetIMGUIModule)
TOVRA_MODULE_SLOT(TextRendering::ITextRendering, GetTextRenderingModule, SetTextRenderingModule)
TOVRA_MODULE_SLOT(IGIKit, GetGIKitRuntimeManager, SetGIKitRuntimeManager)
TOVRA_MODULE_SLOT(IAuxModule, GetAuxModuleInterface, SetAuxModuleInterface)

#undef TOVRA_MODULE_SLOT

IAudioPauseAndGIHooks* GetAudioPauseAndGIHooks()
{
    return nullptr;
}

ITerrain* GetTerrainInterface()
{
    return nullptr;
}

ITimeStepGate* GetTimeStepGate()
{
    return nullptr;
}

IVirtualRealityDevice* GetVirtualRealityDevice()
{
    return nullptr;
}

int AdjustPauseStateForVirtualReality(int requestedPauseState)
{
    // No device can be installed, so there is nothing to adjust for.
    return requestedPauseState;
}

// The slot census (Runtime/Core/SlotCensus.h): each module slot is named by its setter.
namespace
{
const SlotCensusEntry kModuleSlotsCensus[] = {
    {"SetParticlesModule", [] { return GetParticlesModule() != nullptr; }},
    {"SetPhysicsModule", [] { return GetPhysicsModule() != nullptr; }},
    {"SetPhysicsKitRaycast", [] { return GetPhysicsKitRaycast() != nullptr; }},
    {"SetPhysics2DManager", [] { return GetPhysics2DManager() != nullptr; }},
    {"SetAudioModule", [] { return GetAudioModule() != nullptr; }},
    {"SetOcclusionKitModule", [] { return GetOcclusionKitModule() != nullptr; }},
    {"SetDizezidAnimation", [] { return GetDizezidAnimation() != nullptr; }},
    {"SetAnimationStateNetworkProvider", [] { return GetAnimationStateNetworkProvider() != nullptr; }},
    {"SetIMGUIModule", [] { return GetIMGUIModule() != nullptr; }},
    {"SetTextRenderingModule", [] { return GetTextRenderingModule() != nullptr; }},
    {"SetGIKitRuntimeManager", [] { return GetGIKitRuntimeManager() != nullptr; }},
    {"SetAuxModuleInterface", [] { return GetAuxModuleInterface() != nullptr; }},
};
SlotCensus gModuleSlotsCensus("ModuleInterfaces", kModuleSlotsCensus);
} // namespace
