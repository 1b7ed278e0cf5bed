#pragma once
#include <string>

// Where a scene's data lives: its asset path (or bundle scene path), the serialized file holding
// its objects and the file of its shared assets.
struct ScenePaths
{
    std::string scenePath;
    std::string levelFilePath;
    std::string sharedAssetsPath;
    int buildIndex = -1;
};

// Finds a scene by name (build index -1) or by build index. A name in a loaded asset bundle wins
// over a build scene of that name. An unknown name is logged; an index outside the build's scene
// list fails quietly.
bool ResolveScenePaths(const std::string& name, int buildIndex, ScenePaths& out);

// True when a loaded asset bundle holds the named scene.
bool IsSceneInLoadedAssetBundle(const std::string& name);

// Scene files are either files of a loaded asset bundle or files under the data folder; a path
// that would leave the data folder is refused.
bool IsSceneFilePathAllowed(const std::string& path);
// The same for a scene's shared-assets file, which for a bundle scene sits beside the scene's file
// in the bundle whether or not the bundle holds it.
bool IsSharedAssetsPathAllowed(const std::string& sharedAssetsPath, const std::string& levelFilePath);
