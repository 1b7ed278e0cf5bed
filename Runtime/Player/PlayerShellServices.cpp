#include "Runtime/Player/PlayerShellServices.h"

#include "Runtime/Core/SlotCensus.h"

static constinit PlayerShellServices s_PlayerShellServices;

PlayerShellServices& GetPlayerShellServices()
{
    return s_PlayerShellServices;
}

// The slot census (Runtime/Core/SlotCensus.h).
namespace
{
const SlotCensusEntry kPlayerShellServicesCensus[] = {
    SLOT_CENSUS_ENTRY(PlayerShellServices, savePreferenceStore),
    SLOT_CENSUS_ENTRY(PlayerShellServices, releaseInputState),
    SLOT_CENSUS_ENTRY(PlayerShellServices, shutdownManagedRuntime),
    SLOT_CENSUS_ENTRY(PlayerShellServices, buildHardwareReport),
    SLOT_CENSUS_ENTRY(PlayerShellServices, releaseHardwareReport),
};
static_assert(SlotCensus::ListsEveryEntry<PlayerShellServices>(kPlayerShellServicesCensus));
SlotCensus gPlayerShellServicesCensus("PlayerShellServices", kPlayerShellServicesCensus);
} // namespace
