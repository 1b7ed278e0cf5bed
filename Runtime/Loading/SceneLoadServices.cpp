#include "Runtime/Loading/SceneLoadServices.h"

#include "Runtime/Core/SlotCensus.h"

SceneLoadServices& GetSceneLoadServices()
{
    static SceneLoadServices services;
    return services;
}

// The slot census (Runtime/Core/SlotCensus.h).
namespace
{
const SlotCensusEntry kSceneLoadServicesCensus[] = {
    SLOT_CENSUS_ENTRY(SceneLoadServices, bundleScenePath),
    SLOT_CENSUS_ENTRY(SceneLoadServices, collectBundlePreloadObjects),
    SLOT_CENSUS_ENTRY(SceneLoadServices, collectManagedHeap),
    SLOT_CENSUS_ENTRY(SceneLoadServices, completePendingRendererUpdates),
    SLOT_CENSUS_ENTRY(SceneLoadServices, hideOnScreenKeyboard),
    SLOT_CENSUS_ENTRY(SceneLoadServices, audioLevelChange),
};
static_assert(SlotCensus::ListsEveryEntry<SceneLoadServices>(kSceneLoadServicesCensus));
SlotCensus gSceneLoadServicesCensus("SceneLoadServices", kSceneLoadServicesCensus);
} // namespace
