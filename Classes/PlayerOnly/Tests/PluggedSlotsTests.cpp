// Slots that older areas left and newer ones fill, seen through the player as it starts: each case
// fails when its filler is not plugged in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Classes/Tovra/CVTextureCache.h"
#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/MoviePlaybackHost.h"
#include "Classes/TovraAppController.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/ProcessorCount.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/GIModule.h"
#include "Runtime/GI/GIKit/GIWorkerThreadCount.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/TreeWind.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture.h"

namespace
{
const char* const kPreferenceKey = "player-run-value";

bool SetPreferenceAfterFrame(int frame)
{
    if (frame < 2) return false;
    PrefsSetInt(kPreferenceKey, 42);
    return true;
}
const PlayerCheckRegistrar gSetPreferenceCheck({"set-preference", nullptr, &SetPreferenceAfterFrame});

bool ReadPreferenceAfterFrame(int)
{
    CheckLine("value %d", PrefsGetInt(kPreferenceKey, -1));
    return true;
}
const PlayerCheckRegistrar gReadPreferenceCheck({"read-preference", nullptr, &ReadPreferenceAfterFrame});

// The level's game object that carries the scripts.
GameObject* ScriptedGameObject()
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(GameObject::kClassID, ids, 0);
    for (int id : ids)
        if (GameObject* gameObject = dynamic_cast<GameObject*>(FindInstanceIDInMap(id)))
            if (gameObject->QueryComponentDerivedFrom(kQorvaxBehaviourClassID) != nullptr) return gameObject;
    return nullptr;
}

// A copy of the scripted game object wakes as it is made.
bool CloneAfterFrame(int)
{
    if (GameObject* original = ScriptedGameObject())
    {
        CheckLine("cloning");
        CloneObject(*original);
    }
    return true;
}
const PlayerCheckRegistrar gCloneCheck({"clone-scripts", nullptr, &CloneAfterFrame});

// A copy of the inactive scripted game object wakes when it is activated.
bool ActivateAfterFrame(int)
{
    if (GameObject* original = ScriptedGameObject())
    {
        original->SetActive(false);
        if (GameObject* copy = dynamic_cast<GameObject*>(CloneObject(*original)))
        {
            CheckLine("activating");
            copy->SetActive(true);
        }
    }
    return true;
}
const PlayerCheckRegistrar gActivateCheck({"activate-scripts", nullptr, &ActivateAfterFrame});

// The screen and the on-screen cameras a second after the device turned to landscape.
void RotateBeforeLaunch()
{
    uikit::UIApplication::sharedApplication().ScheduleEventScript("0.5 rotate 3\n");
}

bool RotateAfterFrame(int frame)
{
    if (frame < 90) return false;
    CheckLine("screen %d %d", GetScreenManager().GetWidth(), GetScreenManager().GetHeight());
    for (int id : GetRenderManager()->GetOnscreenCameras())
        if (Camera* camera = dynamic_cast<Camera*>(FindInstanceIDInMap(id)))
        {
            const Rectf pixels = camera->GetPixelRectFloat();
            const Matrix4x4f& projection = camera->GetProjectionMatrix();
            CheckLine("camera %.9g %.9g aspect %.9g projection %.9g %.9g", pixels.width, pixels.height,
                      camera->GetAspect(), projection.Get(0, 0), projection.Get(1, 1));
        }
    return true;
}
const PlayerCheckRegistrar gRotateCheck({"rotate", &RotateBeforeLaunch, &RotateAfterFrame});

// What a full-screen movie sees of the application controller.
bool MovieHostAfterFrame(int)
{
    TovraAppController* app = GetAppController();
    CheckLine("root view %s",
              MovieRootView() != nullptr && MovieRootView() == app->rootView() ? "controller's" : "other");
    CheckLine("top controller %s",
              MovieTopMostController() != nullptr && MovieTopMostController() == app->topMostController()
                  ? "controller's"
                  : "other");
    CheckLine("orientations %s", MovieRootSupportedInterfaceOrientations() ==
                                         app->rootViewController()->supportedInterfaceOrientations()
                                     ? "root controller's"
                                     : "other");
    int layouts = 0;
    TovraViewControllerListener listener;
    listener.viewDidLayoutSubviews = [&layouts](const uikit::NSNotification&) { ++layouts; };
    MovieRegisterViewControllerListener(&listener);
    uikit::NSNotificationCenter::defaultCenter().postNotificationName("kTovraViewDidLayoutSubviews");
    MovieUnregisterViewControllerListener(&listener);
    uikit::NSNotificationCenter::defaultCenter().postNotificationName("kTovraViewDidLayoutSubviews");
    CheckLine("layouts heard %d", layouts);
    MovieSetEnginePaused(true);
    CheckLine("paused %d %d", int(app->paused()), int(MovieIsEnginePaused()));
    MovieSetEnginePaused(false);
    return true;
}
const PlayerCheckRegistrar gMovieHostCheck({"movie-host", nullptr, &MovieHostAfterFrame});

// A render plug-in hears of every frame the main display resolves.
class ResolvedFrameCounter : public RenderPluginDelegate
{
public:
    void onFrameResolved() override { ++frames; }
    int frames = 0;
};
std::shared_ptr<ResolvedFrameCounter> gResolvedFrames;

bool FrameResolvedAfterFrame(int frame)
{
    if (frame == 1)
    {
        gResolvedFrames = std::make_shared<ResolvedFrameCounter>();
        GetAppController()->setRenderDelegate(gResolvedFrames);
        return false;
    }
    if (frame < 4) return false;
    CheckLine("resolved %d", gResolvedFrames->frames);
    return true;
}
const PlayerCheckRegistrar gFrameResolvedCheck({"frame-resolved", nullptr, &FrameResolvedAfterFrame});

// A tree's wind asked for in one frame follows that frame's time in the player loop.
TreeWindManager::LocalWind* gTreeWind = nullptr;
bool TreeWindAfterFrame(int frame)
{
    if (frame == 1)
    {
        gTreeWind = GetTreeWindManager()->AddLocalWind(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
        gTreeWind->requested = true;
        return false;
    }
    CheckLine("wind requested %d updated at frame time %d", int(gTreeWind->requested),
              int(gTreeWind->wind.lastUpdate == GetTimeManagerPtr()->GetCurTime()));
    GetTreeWindManager()->RemoveLocalWind(gTreeWind);
    return true;
}
const PlayerCheckRegistrar gTreeWindCheck({"tree-wind", nullptr, &TreeWindAfterFrame});

// The sample GI scene in the started player: the GI module took the scene's systems and probe set
// into the kit at its load, handed the light probes the probe output, and asks the kit for an
// update every frame.
bool GISceneAfterFrame(int frame)
{
    GIKitRuntimeManager* gi = GetGIManager();
    HLRTManager* kit = gi != nullptr ? gi->GetUpdateManager() : nullptr;
    if (kit == nullptr)
    {
        CheckLine("no GI update manager");
        return true;
    }
    if (frame == 1)
    {
        const LightmapSettings* settings = GetLightmapSettings();
        const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
        CheckLine("gi systems %d probe sets %d probe output %d held %d realtime lightmaps %d", int(gi->GetSystems().size()),
                  int(gi->GetProbeSets().size()), int(gi->GetProbeOutput().size()),
                  int(probes != nullptr && probes->GetRealtimeProbeData() == &gi->GetProbeOutput()),
                  settings != nullptr ? int(settings->m_RealtimeLightmaps.size()) : -1);
        CheckLine("gi threads %d", gi->GetWorkerThreadCount());
        kit->GetCommandLog().Enable(true);
        kit->Flush();
        kit->GetCommandLog().Take();
        return false;
    }
    if (frame < 3) return false;
    kit->Flush();
    int updates = 0;
    for (const gikit::CommandLogEntry& entry : kit->GetCommandLog().Take())
        updates += entry.kind == gikit::CommandKind::Update;
    CheckLine("gi updates %d", updates);
    return true;
}
const PlayerCheckRegistrar gGISceneCheck({"gi-scene", nullptr, &GISceneAfterFrame});

Sprite* FirstSprite()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::CollectObjectsOfClass(Sprite::kClassID, sprites, 0);
    return sprites.empty() ? nullptr : dynamic_cast<Sprite*>(sprites[0]);
}

// The lit scene's sprite before and after the textures were reloaded at once: its UVs are
// recomputed at its next after-load step.
bool SpriteUVAfterFrame(int frame)
{
    if (frame < 2) return false;
    Sprite* sprite = FirstSprite();
    if (sprite == nullptr)
    {
        CheckLine("no sprite");
        return true;
    }
    CheckLine("before reload stale %d", int(sprite->GetRenderData().uvStale));
    Texture::ReloadAll(true, true, false);
    CheckLine("after reload stale %d", int(sprite->GetRenderData().uvStale));
    return true;
}
const PlayerCheckRegistrar gSpriteUVCheck({"sprite-uvs", nullptr, &SpriteUVAfterFrame});

// The device turns to landscape while only portrait is allowed; allowing landscape afterwards turns
// the interface without waiting for the device to move again.
void OrientationBeforeLaunch()
{
    uikit::UIApplication::sharedApplication().ScheduleEventScript("0.5 rotate 3\n");
}

bool OrientationAfterFrame(int frame)
{
    ScreenManager& screen = GetScreenManager();
    if (frame == 1)
    {
        screen.SetIsOrientationEnabled(kOrientationLandscapeLeftBit, false);
        screen.SetIsOrientationEnabled(kOrientationLandscapeRightBit, false);
        return false;
    }
    if (frame < 90) return false;
    CheckLine("interface %d", int(uikit::UIApplication::sharedApplication().statusBarOrientation()));
    screen.SetIsOrientationEnabled(kOrientationLandscapeLeftBit, true);
    screen.SetIsOrientationEnabled(kOrientationLandscapeRightBit, true);
    CheckLine("interface %d", int(uikit::UIApplication::sharedApplication().statusBarOrientation()));
    return true;
}
const PlayerCheckRegistrar gOrientationCheck({"allow-orientation", &OrientationBeforeLaunch,
                                              &OrientationAfterFrame});

// A video texture cache made while another context is current still lives on the main display's.
bool VideoTextureCacheAfterFrame(int)
{
    eagl::EAGLContext* previous = eagl::EAGLContext::currentContext();
    eagl::EAGLContext::setCurrentContext(GetMasterGLContext());
    avf::CVOpenGLESTextureCacheRef cache = NewVideoTextureCache();
    CheckLine(
        "cache on the main display's context %d",
        int(cache != nullptr && GetMainGLContext() != nullptr && cache->context() == GetMainGLContext()));
    cache = nullptr;
    eagl::EAGLContext::setCurrentContext(previous);
    return true;
}
const PlayerCheckRegistrar gVideoTextureCacheCheck({"video-texture-cache", nullptr,
                                                    &VideoTextureCacheAfterFrame});

// What the on-screen cameras and the mip-mapped 2D textures show while a super-size screenshot
// renders its tiles.
struct SuperSizeWatch
{
    std::set<std::pair<float, float>> projectionShifts;
    float lowestBias = 1000.0f;
    float biasBefore = 1000.0f;
};
SuperSizeWatch gSuperSize;

float LowestMipMappedBias()
{
    float lowest = 1000.0f;
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::CollectObjectsOfClass(Texture::kClassID, textures, 0);
    for (Object* object : textures)
        if (Texture* texture = dynamic_cast<Texture*>(object);
            texture->HasMipMap() && texture->GetDimension() == 2)
            lowest = std::min(lowest, texture->GetSettings().m_MipBias);
    return lowest;
}

void WatchCameraRender(Camera& camera)
{
    if (!camera.HasTargetRenderTexture())
    {
        const Matrix4x4f& projection = camera.GetProjectionMatrix();
        gSuperSize.projectionShifts.insert({projection.Get(0, 2), projection.Get(1, 2)});
    }
    gSuperSize.lowestBias = std::min(gSuperSize.lowestBias, LowestMipMappedBias());
}

bool SuperSizeAfterFrame(int frame)
{
    if (frame < 2) return false;
    if (frame == 2)
    {
        gSuperSize.biasBefore = LowestMipMappedBias();
        RequestScreenshot(JoinPath(std::getenv(kPlayerBundleVariable), "shot.png"), 2);
        GetGlobalCallbacks().beforeCameraRender.Register(&WatchCameraRender);
        return false;
    }
    if (frame == 3)
    {
        GetGlobalCallbacks().beforeCameraRender.Unregister(&WatchCameraRender);
        CheckLine("projections %d", int(gSuperSize.projectionShifts.size()));
        CheckLine("bias lowered by %g", gSuperSize.biasBefore - gSuperSize.lowestBias);
        CheckLine("bias after %g", gSuperSize.biasBefore - LowestMipMappedBias());
        return false;
    }
    for (int id : GetRenderManager()->GetOnscreenCameras())
        if (Camera* camera = dynamic_cast<Camera*>(FindInstanceIDInMap(id)))
            CheckLine("projection after %g %g", camera->GetProjectionMatrix().Get(0, 2),
                      camera->GetProjectionMatrix().Get(1, 2));
    return true;
}
const PlayerCheckRegistrar gSuperSizeCheck({"super-size-screenshot", nullptr, &SuperSizeAfterFrame});

// The order in which the copy's scripts woke after the check's marker line.
std::vector<std::string> AwakeOrder(const char* check, const char* marker, int orderA, int orderB)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.gameObjectCount = 1;
    options.assemblyNames = {"TovraEngine.dll", "PlayerTests.dll"};
    options.scriptClasses = {"PlayerTests.AwakeReporterA", "PlayerTests.AwakeReporterB"};
    options.scriptExecutionOrders = {orderA, orderB};
    std::string error;
    EXPECT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run(check);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> order;
    bool afterMarker = false;
    for (const std::string& line : run.checks)
    {
        if (line == marker) afterMarker = true;
        if (afterMarker && line.rfind("awake ", 0) == 0) order.push_back(line.substr(6));
    }
    EXPECT_TRUE(afterMarker) << run.output;
    return order;
}
} // namespace

// A value set after the last pause change is saved when the player quits.
TEST(PluggedSlotsTest, PreferenceSetDuringTheRunIsReadByTheNextRun)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult first = folder.Run("set-preference");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const PlayerRunResult second = folder.Run("read-preference");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.HasCheck("value 42")) << second.output;
}

// Copied scripts wake in their scripts' execution order, whichever component came first.
TEST(PluggedSlotsTest, CopiedScriptsWakeInTheirExecutionOrder)
{
    EXPECT_EQ(AwakeOrder("clone-scripts", "cloning", -100, 100), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(AwakeOrder("clone-scripts", "cloning", 100, -100), (std::vector<std::string>{"B", "A"}));
}

// Scripts woken by an activation follow the same order.
TEST(PluggedSlotsTest, ActivatedScriptsWakeInTheirExecutionOrder)
{
    EXPECT_EQ(AwakeOrder("activate-scripts", "activating", -100, 100), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(AwakeOrder("activate-scripts", "activating", 100, -100), (std::vector<std::string>{"B", "A"}));
}

// Turning the device swaps the screen's sides; the cameras' implicit aspects and projections follow.
TEST(PluggedSlotsTest, RotationGivesTheCamerasTheNewAspect)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("rotate");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> screen = run.ChecksStartingWith("screen ");
    ASSERT_EQ(screen.size(), 1u) << run.output;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(screen[0].c_str(), "%d %d", &width, &height), 2);
    EXPECT_GT(width, height) << "the device did not turn: " << run.output;
    const std::vector<std::string> cameras = run.ChecksStartingWith("camera ");
    ASSERT_FALSE(cameras.empty()) << run.output;
    for (const std::string& camera : cameras)
    {
        float pixelWidth = 0, pixelHeight = 0, aspect = 0, scaleX = 0, scaleY = 0;
        ASSERT_EQ(std::sscanf(camera.c_str(), "%g %g aspect %g projection %g %g", &pixelWidth, &pixelHeight,
                              &aspect, &scaleX, &scaleY),
                  5)
            << camera;
        EXPECT_FLOAT_EQ(pixelWidth, float(width)) << camera;
        EXPECT_FLOAT_EQ(aspect, pixelWidth / pixelHeight) << camera;
        EXPECT_NEAR(scaleX * aspect, scaleY, 1e-5f) << camera;
    }
}

TEST(PluggedSlotsTest, MoviesReachTheApplicationController)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("movie-host");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("root view controller's")) << run.output;
    EXPECT_TRUE(run.HasCheck("top controller controller's")) << run.output;
    EXPECT_TRUE(run.HasCheck("orientations root controller's")) << run.output;
    EXPECT_TRUE(run.HasCheck("layouts heard 1")) << run.output;
    EXPECT_TRUE(run.HasCheck("paused 1 1")) << run.output;
}

// Frames 2 to 4 are resolved and presented after the delegate was set in frame 1.
TEST(PluggedSlotsTest, RenderDelegateHearsOfEachResolvedFrame)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("frame-resolved");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("resolved 3")) << run.output;
}

TEST(PluggedSlotsTest, TreeWindAdvancesInThePlayerLoop)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("tree-wind");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("wind requested 0 updated at frame time 1")) << run.output;
}

TEST(PluggedSlotsTest, GISceneReachesTheKitAndUpdatesEachFrame)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.giScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("gi-scene");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("gi systems 2 probe sets 1 probe output 4 held 1 realtime lightmaps 2")) << run.output;
    EXPECT_TRUE(run.HasCheck("gi updates 2")) << run.output;
    const std::vector<std::string> threads = run.ChecksStartingWith("gi threads ");
    ASSERT_EQ(threads.size(), 1u) << run.output;
    EXPECT_NE(run.output.find("Setting up " + threads[0] + " worker threads for GIKit.\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(threads[0], std::to_string(ComputeGIWorkerThreadCount(GetProcessorCount())));
}

TEST(PluggedSlotsTest, ReloadedTexturesMarkTheSpritesUVsStale)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("sprite-uvs");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.checks, (std::vector<std::string>{"before reload stale 0", "after reload stale 1"}))
        << run.output;
}

TEST(PluggedSlotsTest, AllowingAnOrientationTurnsToTheDevicesSide)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("allow-orientation");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.checks, (std::vector<std::string>{"interface 1", "interface 3"})) << run.output;
}

TEST(PluggedSlotsTest, VideoTextureCacheLivesOnTheMainDisplaysContext)
{
    PlayerRunFolder folder;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(SampleBundleOptions(), error)) << error;
    const PlayerRunResult run = folder.Run("video-texture-cache");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("cache on the main display's context 1")) << run.output;
}

// A super-size screenshot renders its four tiles with the cameras shifted by half a pixel and the
// mip-mapped textures sharpened by two levels, and puts both back.
TEST(PluggedSlotsTest, SuperSizeScreenshotShiftsTheCamerasAndSharpensTheTextures)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("super-size-screenshot");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The frame's own render and the four tiles: four distinct shifts of the tiles, one of them
    // none.
    EXPECT_TRUE(run.HasCheck("projections 4")) << run.output;
    EXPECT_TRUE(run.HasCheck("bias lowered by 2")) << run.output;
    EXPECT_TRUE(run.HasCheck("bias after 0")) << run.output;
    const std::vector<std::string> after = run.ChecksStartingWith("projection after ");
    ASSERT_FALSE(after.empty()) << run.output;
    for (const std::string& shift : after)
        EXPECT_EQ(shift, "0 0") << run.output;
}
