#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"

// What scene loading asks of areas that install their part at start-up: asset bundles, rendering,
// the managed runtime, particles and renderers, the on-screen keyboard and audio. A null entry
// means the area is absent and its step is skipped.
struct SceneLoadServices
{
    // The path of the named scene inside a loaded asset bundle; empty when no bundle holds it.
    std::string (*bundleScenePath)(const std::string& sceneName) = nullptr;
    // Appends what the named asset bundles need loaded before a scene that depends on them.
    void (*collectBundlePreloadObjects)(const std::vector<std::string>& bundleNames,
                                        dynamic_array<int>& preloadInstanceIDs) = nullptr;

    // Steps of finishing a scene load.
    void (*releaseTemporaryRenderTextures)() = nullptr;
    void (*collectManagedHeap)() = nullptr;
    // Completes the particles' pending update, then updates the renderers still waiting.
    void (*completePendingRendererUpdates)() = nullptr;

    // Steps of a single-mode load before the old world goes.
    void (*hideOnScreenKeyboard)() = nullptr;
    void (*audioLevelChange)() = nullptr;
};

SceneLoadServices& GetSceneLoadServices();
