#include "Runtime/Player/PlayerShellServices.h"

#include "Runtime/Core/SlotCensus.h"

static constinit PlayerShellServices s_PlayerShellServices;

PlayerShellServices& GetPlayerShellServices()
{
    return s_PlayerShellServices;
}

SLOT_CENSUS_TABLE(PlayerShellServices, SLOT_CENSUS_ENTRY(PlayerShellServices, savePreferenceStore),
                  SLOT_CENSUS_ENTRY(PlayerShellServices, releaseInputState),
                  SLOT_CENSUS_ENTRY(PlayerShellServices, shutdownManagedRuntime),
                  SLOT_CENSUS_ENTRY(PlayerShellServices, buildHardwareReport),
                  SLOT_CENSUS_ENTRY(PlayerShellServices, releaseHardwareReport));
