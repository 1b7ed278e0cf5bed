#include "Runtime/Loading/EngineLifecycleServices.h"

#include "Runtime/Core/SlotCensus.h"

static constinit EngineLifecycleServices s_EngineLifecycleServices;

EngineLifecycleServices& GetEngineLifecycleServices()
{
    return s_EngineLifecycleServices;
}

SLOT_CENSUS_TABLE(EngineLifecycleServices, SLOT_CENSUS_ENTRY(EngineLifecycleServices, createScreenManager),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, destroyScreenManager),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, setCursorLock),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, setupShaderGlobalState),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, loadErrorShader),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, releaseErrorShaderAndGlobalState),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, setupBuiltinShaderGlobals),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, releaseSharedDeviceBuffers),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, clearRendererScene),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, forgetCachedTemporaryTexture),
                  SLOT_CENSUS_ENTRY(EngineLifecycleServices, cleanupTextRendering));
