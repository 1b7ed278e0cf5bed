#include "Platform/iOS/ShellMetal.h"

#include "Runtime/Core/SlotCensus.h"

ShellMetalHooks& GetShellMetalHooks()
{
    static ShellMetalHooks hooks;
    return hooks;
}

mtl::MTLDeviceRef GetShellMetalDevice()
{
    const ShellMetalHooks& hooks = GetShellMetalHooks();
    return hooks.getMetalDevice != nullptr ? hooks.getMetalDevice() : nullptr;
}

mtl::MTLCommandQueueRef GetShellCommandQueue()
{
    const ShellMetalHooks& hooks = GetShellMetalHooks();
    return hooks.getCommandQueue != nullptr ? hooks.getCommandQueue() : nullptr;
}

bool IsShellSystemVersion81OrNewer()
{
    const ShellMetalHooks& hooks = GetShellMetalHooks();
    return hooks.isSystemVersion81OrNewer == nullptr || hooks.isSystemVersion81OrNewer();
}

// The slot census (Runtime/Core/SlotCensus.h).
SLOT_CENSUS_TABLE(ShellMetalHooks, SLOT_CENSUS_ENTRY(ShellMetalHooks, getMetalBundle),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, getMetalDevice), SLOT_CENSUS_ENTRY(ShellMetalHooks, getCommandQueue),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, initMainDisplayRendering),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, getMainDisplayColorSurface),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, getMainDisplayDepthSurface),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, startFrameRendering),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, notifyFramePresented),
                  SLOT_CENSUS_ENTRY(ShellMetalHooks, isSystemVersion81OrNewer));
