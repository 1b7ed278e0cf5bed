#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"

// What scene loading asks of areas above it that install their part at start-up (the filler of
// each entry is named beside it). A null entry means the area is absent and its step is skipped.
struct SceneLoadServices
{
    // Filled by Runtime/AssetBundles (AssetBundleManager).
    // The path of the named scene inside a loaded asset bundle; empty when no bundle holds it.
    std::string (*bundleScenePath)(const std::string& sceneName) = nullptr;
    // Expands the preload list with what the named asset bundles need loaded before the scene.
    void (*collectBundlePreloadObjects)(const std::vector<std::string>& bundleNames,
                                        dynamic_array<int>& preloadInstanceIDs) = nullptr;

    // Filled by the renderer, scripting-bridge and particle areas.
    // Steps of finishing a scene load.
    void (*collectManagedHeap)() = nullptr;
    // Completes the particles' pending update, then updates the renderers still waiting.
    void (*completePendingRendererUpdates)() = nullptr;

    // Filled by the shell's keyboard and the audio module.
    // Steps of a single-mode load before the old world goes.
    void (*hideOnScreenKeyboard)() = nullptr;
    void (*audioLevelChange)() = nullptr;
};

SceneLoadServices& GetSceneLoadServices();
