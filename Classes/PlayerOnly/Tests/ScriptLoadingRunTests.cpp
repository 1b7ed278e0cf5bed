// Resources, scriptable objects and scene loads as scripts reach them in the started player, on a
// bundle with a second scene and the resource prefab "Prefabs/Marker" (the SceneHopper sample's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Managed/SampleScripts/SceneHopper.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/SceneManagement.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/BundleAssetRequest.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
namespace te = TovraEngine;
namespace sm = TovraEngine::SceneManagement;

qorvax::String* Text(const char* text)
{
    return qorvax::StringNew(text);
}

// "<class> <name>", or "null".
std::string Describe(te::Object* object)
{
    if (!te::Object::op_Implicit(object)) return "null";
    return object->GetClass()->GetFullName() + " " + qorvax::StringToUTF8(object->get_name());
}

std::string OpenScenes()
{
    std::string names;
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    for (int i = 0; i < scenes.GetSceneCount(); ++i)
        names += (i > 0 ? "," : "") + scenes.GetSceneAt(i)->GetName();
    qorvax::String* active = sm::SceneManager::GetActiveScene().get_name();
    return names + " active " + (active != nullptr ? qorvax::StringToUTF8(active) : "(null)");
}

void CheckResources()
{
    const struct
    {
        const char* path;
        qorvax::SystemType* type;
    } loads[] = {
        {"PREFABS\\Marker", te::TypeOfResult<te::GameObject>()},
        {"prefabs/marker", te::TypeOfResult<SampleScripts::Marker>()},
        {"Prefabs/MARKER", te::TypeOfResult<te::Transform>()},
        {"Prefabs/Marker", te::TypeOfResult<te::Camera>()},
        {"Prefabs\\Missing", te::TypeOfResult<te::Object>()},
    };
    for (const auto& load : loads)
        CheckLine("load %s: %s", load.path,
                  Describe(te::Resources::Load(Text(load.path), load.type)).c_str());

    // The asset of an unfinished request is loaded there and then; a finished one loads it again.
    te::ResourceRequest* request =
        te::Resources::LoadAsync(Text("Prefabs\\Marker"), te::TypeOfResult<te::GameObject>());
    const bool doneBefore = request->get_isDone();
    CheckLine("request asset before done (%s): %s", doneBefore ? "done" : "not done",
              Describe(request->get_asset()).c_str());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    CheckLine("request asset when done (%s): %s", request->get_isDone() ? "done" : "not done",
              Describe(request->get_asset()).c_str());

    // A bundle request answers nothing before it is done.
    auto* bundle = static_cast<AssetBundle*>(
        Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bundle->Reset();
    auto* unfinished = qorvax::New<te::AssetBundleRequest>();
    ScriptingObjectSetNativeRecord(scripting_detail::Engine(unfinished),
                                   static_cast<AsyncOperation*>(NewObjectWithLabel<BundleAssetRequest>(
                                       kAsyncOperationLabel, *bundle, GetCoreScriptingClasses().object)));
    CheckLine("unfinished bundle request: asset %s, %d assets", Describe(unfinished->get_asset()).c_str(),
              int(unfinished->get_allAssets()->Length()));
    unfinished->InternalDestroy();
    Object::DeleteObjectNow(bundle);

    for (const char* name : {"HopRecord", "SceneHopper", "NoSuchScript"})
        CheckLine("create %s: %s", name, Describe(te::ScriptableObject::CreateInstance(Text(name))).c_str());
}

// Single, additive and the out-of-range mode 2 (single) through LoadScene, one a frame, each done
// by the next frame; then the asynchronous form's flags in each mode.
bool LoadingAfterFrame(int frame)
{
    switch (frame)
    {
    case 1:
        CheckResources();
        CheckLine("scenes %s", OpenScenes().c_str());
        sm::SceneManager::LoadScene(Text("LEVEL1"), sm::LoadSceneMode::Additive);
        return false;
    case 2:
        CheckLine("after additive: %s", OpenScenes().c_str());
        sm::SceneManager::LoadScene(Text("level1"), sm::LoadSceneMode(2));
        return false;
    case 3:
        CheckLine("after mode 2: %s", OpenScenes().c_str());
        sm::SceneManager::LoadScene(Text("Sample"));
        return false;
    case 4:
        CheckLine("after single: %s", OpenScenes().c_str());
        for (int mode : {0, 1, 2})
        {
            te::AsyncOperation* operation =
                sm::SceneManager::LoadSceneAsync(Text("level1"), sm::LoadSceneMode(mode));
            auto* native =
                dynamic_cast<LoadSceneOperation*>(reinterpret_cast<AsyncOperation*>(operation->m_Ptr.value));
            CheckLine("async mode %d: load mode %d, must complete %s", mode, native->GetLoadMode(),
                      native->MustCompleteNow() ? "yes" : "no");
        }
        return false;
    default:
        if (GetPreloadManager().IsLoadingOrQueued()) return frame > 30000; // a busy machine can take many frames
        CheckLine("after the asynchronous loads: %s", OpenScenes().c_str());
        return true;
    }
}
const PlayerCheckRegistrar gLoadingCheck({"script-loading", nullptr, &LoadingAfterFrame});

bool MouseEventsAfterFrame(int)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    CheckLine("mouse events %d", build != nullptr ? int(build->usesOnMouseEvents) : -1);
    return true;
}
const PlayerCheckRegistrar gMouseEventsCheck({"mouse-events", nullptr, &MouseEventsAfterFrame});
} // namespace

// The build records that scripts use mouse events only when a bundled class handles one of the
// messages, so a scene without such a script skips the player's mouse dispatch.
TEST(ScriptLoadingRunTest, TheBuildRecordsMouseEventsWhereAScriptHandlesThem)
{
    struct Case
    {
        std::vector<std::string> classes;
        const char* expected;
    };
    for (const Case& c : {Case{{}, "mouse events 0"}, Case{{"SampleScripts.Marker"}, "mouse events 0"},
                          Case{{"SampleScripts.Marker", "SampleScripts.ClickReporter"}, "mouse events 1"}})
    {
        SCOPED_TRACE(c.classes.size());
        PlayerRunFolder folder;
        SampleBundleOptions options;
        options.gameObjectCount = 1;
        options.assemblyNames = {"TovraEngine.dll", "SampleScripts.dll"};
        options.listedScriptClasses = c.classes;
        std::string error;
        ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
        const PlayerRunResult run = folder.Run("mouse-events");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.checks, std::vector<std::string>{c.expected}) << run.output;
    }
}

TEST(ScriptLoadingRunTest, ResourcesScriptableObjectsAndSceneLoadsFromScripts)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.gameObjectCount = 1;
    options.assemblyNames = {"TovraEngine.dll", "SampleScripts.dll"};
    options.listedScriptClasses = {"SampleScripts.Marker", "SampleScripts.HopRecord",
                                   "SampleScripts.SceneHopper"};
    options.markerPrefabScript = "SampleScripts.Marker";
    options.secondLevel = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("script-loading");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.checks, (std::vector<std::string>{
                              "load PREFABS\\Marker: TovraEngine.GameObject Marker",
                              "load prefabs/marker: SampleScripts.Marker Marker",
                              "load Prefabs/MARKER: TovraEngine.Transform Marker",
                              "load Prefabs/Marker: null",
                              "load Prefabs\\Missing: null",
                              "request asset before done (not done): TovraEngine.GameObject Marker",
                              "request asset when done (done): TovraEngine.GameObject Marker",
                              "unfinished bundle request: asset null, 0 assets",
                              "create HopRecord: SampleScripts.HopRecord ",
                              "create SceneHopper: null",
                              "create NoSuchScript: null",
                              "scenes Sample active Sample",
                              "after additive: Sample,LEVEL1 active Sample",
                              "after mode 2: level1 active level1",
                              "after single: Sample active Sample",
                              "async mode 0: load mode 0, must complete no",
                              "async mode 1: load mode 1, must complete no",
                              "async mode 2: load mode 0, must complete no",
                              "after the asynchronous loads: level1 active level1",
                          }))
        << run.output;
    EXPECT_NE(
        run.output.find("Instance of SceneHopper couldn't be created. The the script class needs to derive "
                        "from ScriptableObject."),
        std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("Instance of NoSuchScript couldn't be created because there is no script with that "
                        "name."),
        std::string::npos)
        << run.output;
}
