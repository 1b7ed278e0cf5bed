#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Loading/SceneWorld.h"
#include "Runtime/Loading/Tests/SceneTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
std::vector<std::string> gSteps;

class SceneWorldTest : public SceneFixture
{
};

TEST_F(SceneWorldTest, FinishingALoadRunsItsStepsInOrder)
{
    gSteps.clear();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    SceneLoadServices& services = GetSceneLoadServices();
    // Every free temporary texture goes, whatever its age.
    InitializeRenderBufferManager();
    RenderTexture* temporary = GetRenderBufferManager()->GetTempBuffer(64, 64, 0, 0, 0, 0, 1);
    const int temporaryID = temporary->GetInstanceID();
    GetRenderBufferManager()->ReleaseTempBuffer(temporary);
    services.collectManagedHeap = [] { gSteps.push_back("managed"); };
    services.completePendingRendererUpdates = [] { gSteps.push_back("renderers"); };
    // A message logged once can appear again after a load.
    WriteLogMessageOnce("once per load", kLogModeWarning, 0);

    SceneLogCapture log;
    FinishSceneLoad();
    WriteLogMessageOnce("once per load", kLogModeWarning, 0);
    EXPECT_EQ(FindInstanceIDInMap(temporaryID), nullptr);
    CleanupRenderBufferManager();
    SetGfxDevice(nullptr);

    EXPECT_EQ(Callbacks().loadsIntegrated, 1);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"managed", "renderers"}));
    EXPECT_EQ(device.CountCalls("InvalidateState"), 1u);
    EXPECT_EQ(log.Count("once per load"), 1);
}

TEST_F(SceneWorldTest, FinishingALoadWithoutAnyServiceInstalledDoesNothingHarmful)
{
    FinishSceneLoad();
    EXPECT_EQ(Callbacks().loadsIntegrated, 1);
}

TEST_F(SceneWorldTest, LevelManagersOfListedScenesSurviveTheUnusedAssetUnload)
{
    RuntimeScene* scene = GetRuntimeSceneManager().CreateEmptyScene();
    const int slot = int(kLightmapSettings) - int(RuntimeScene::kFirstLevelManagerSlot);
    const int kept = scene->GetLevelManagerInstanceID(slot);
    ASSERT_NE(kept, 0);
    Object* stray = Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const int strayID = stray->GetInstanceID();

    SceneLogCapture log;
    UnloadUnusedAssets(false);

    EXPECT_TRUE(IsAlive(kept));
    EXPECT_FALSE(IsAlive(strayID));
}
} // namespace
