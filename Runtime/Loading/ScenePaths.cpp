#include "Runtime/Loading/ScenePaths.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
std::string BundleScenePathFor(const std::string& name)
{
    const SceneLoadServices& services = GetSceneLoadServices();
    return services.bundleScenePath != nullptr ? services.bundleScenePath(name) : std::string();
}

bool IsLoadedBundleFile(const std::string& path)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return !path.empty() && manager != nullptr && manager->IsExternalStreamPath(path);
}
} // namespace

bool IsSceneInLoadedAssetBundle(const std::string& name)
{
    return IsLoadedBundleFile(BundleScenePathFor(name));
}

bool IsSceneFilePathAllowed(const std::string& path)
{
    if (path.empty() || IsLoadedBundleFile(path)) return true;
    // A handler prefix ("archive:/", "mem:/", "res:") names a file of another file system.
    return path.find(':') == std::string::npos && IsRelativePathInsideRoot(path);
}

bool IsSharedAssetsPathAllowed(const std::string& sharedAssetsPath, const std::string& levelFilePath)
{
    if (IsLoadedBundleFile(levelFilePath) && sharedAssetsPath == levelFilePath + ".sharedAssets") return true;
    return IsSceneFilePathAllowed(sharedAssetsPath);
}

bool ResolveScenePaths(const std::string& name, int buildIndex, ScenePaths& out)
{
    out = ScenePaths();
    const BuildSettings* settings = GetBuildSettingsPtr();
    const size_t sceneCount = settings != nullptr ? settings->scenes.size() : 0;

    if (buildIndex == -1)
    {
        if (IsSceneInLoadedAssetBundle(name))
        {
            out.scenePath = out.levelFilePath = BundleScenePathFor(name);
            out.sharedAssetsPath = out.scenePath + ".sharedAssets";
            return true;
        }
        out.buildIndex = settings != nullptr ? settings->GetSceneIndex(name) : -1;
        if (out.buildIndex >= 0 && size_t(out.buildIndex) < sceneCount)
        {
            out.scenePath = settings->scenes[size_t(out.buildIndex)];
            out.levelFilePath = settings->GetLevelName(out.buildIndex);
        }
    }
    else
    {
        out.buildIndex = buildIndex;
        if (unsigned(buildIndex) >= sceneCount) return false;
        out.scenePath = settings->scenes[size_t(buildIndex)];
        out.levelFilePath = settings->GetLevelName(buildIndex);
    }

    if (out.scenePath.empty() && out.levelFilePath.empty())
    {
        ErrorString(
            FormatString("Scene '%s' (%d) couldn't be loaded because it has not been added to the build "
                         "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                         "settings use the menu File->Build Settings...",
                         name.c_str(), buildIndex));
        return false;
    }
    out.sharedAssetsPath = FormatString("sharedassets%d.assets", out.buildIndex);
    return true;
}
