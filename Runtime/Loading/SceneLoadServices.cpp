#include "Runtime/Loading/SceneLoadServices.h"

#include "Runtime/Core/SlotCensus.h"

SceneLoadServices& GetSceneLoadServices()
{
    static SceneLoadServices services;
    return services;
}

SLOT_CENSUS_TABLE(SceneLoadServices, SLOT_CENSUS_ENTRY(SceneLoadServices, bundleScenePath),
                  SLOT_CENSUS_ENTRY(SceneLoadServices, collectBundlePreloadObjects),
                  SLOT_CENSUS_ENTRY(SceneLoadServices, collectManagedHeap),
                  SLOT_CENSUS_ENTRY(SceneLoadServices, completePendingRendererUpdates),
                  SLOT_CENSUS_ENTRY(SceneLoadServices, hideOnScreenKeyboard),
                  SLOT_CENSUS_ENTRY(SceneLoadServices, audioLevelChange));
