#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Kits/GIKit/AlbedoBuffers.h"
#include "Kits/GIKit/Lights.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TextureDimension.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

using namespace gi_test;

namespace
{
struct ManagerTest : ::testing::Test
{
    void SetUp() override { EnsureGITestEngine(); }

    GIScene scene = GIDataWriter::SampleGIScene();
    GIFolder folder{scene};
};
} // namespace

TEST(GISceneFolder, ComesFromTheScenesPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Scenes/Level.tovra", "Assets/Scenes/GI/Level"},
        {"Level.tovra", "GI/Level"},
        {"Level", "GI/Level"},
        {"/Level.scene", "/GI/Level"},
        {"archive:/CAB-1/Scenes/Stage.scene", "archive:/CAB-1/Scenes/GI/Stage"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGISceneFolder(c.first), c.second) << c.first;
}

TEST(GISceneFolder, NeverLeavesTheDataFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"Assets/Scenes/GI/Level", true},
        {"GI/Level", true},
        {"archive:/CAB-1/GI/Stage", true},
        {"../GI/Level", false},
        {"Assets/../../GI/Level", false},
        {"/etc/GI/Level", false},
        {"mem:/GI/Level", false},
        {"C:/GI/Level", false},
        {"archive:/../GI/Level", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGISceneFolderAllowed(c.first), c.second) << c.first;
}

// Loaded through the scene's record: the build list's path for a build scene, the scene's own
// otherwise, and never a folder outside the data folder.
TEST_F(ManagerTest, SceneLoadedFindsTheScenesGIFolder)
{
    const std::string previousDirectory = SetCurrentDirectory(folder.Root().Path().c_str());
    Object* previousBuild = GetGlobalManagerSlot(kBuildSettings);
    BuildSettings* build = MakeObject<BuildSettings>();
    SetGlobalManagerSlot(kBuildSettings, build);
    SceneSettingsScope settings(scene);

    struct Case
    {
        const char* what;
        int buildIndex;
        const char* ownPath;
        const char* listedPath;
        bool loads;
        const char* refused;
    };
    const Case cases[] = {
        {"outside the build list", -1, "Sample.scene", "Elsewhere/Sample.scene", true, nullptr},
        {"in the build list", 0, "Elsewhere/Sample.scene", "Sample.scene", true, nullptr},
        {"listed elsewhere", 0, "Sample.scene", "Elsewhere/Sample.scene", false, nullptr},
        {"listed outside the data", 0, "Sample.scene", "../Sample.scene", false,
         "The GI folder '../GI/Sample' of scene '../Sample.scene' lies outside the data folder; its GI data is not "
         "loaded."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        build->scenes = {c.listedPath};
        RuntimeScene* record = GetRuntimeSceneManager().CreateEmptyScene();
        record->SetPath(c.ownPath);
        record->SetBuildIndex(c.buildIndex);
        GIKitRuntimeManager manager;
        LogEntryCapture log;
        manager.SceneLoaded(record->GetHandle());
        EXPECT_EQ(manager.GetSystems().size(), c.loads ? 2u : 0u);
        EXPECT_EQ(manager.GetDataCache().GetSystemEntryCount(), c.loads ? 2u : 0u);
        if (c.refused != nullptr)
        {
            EXPECT_EQ(CountOf(log.messages(), c.refused), 1u);
        }
        record->DestroyLevelManagers();
        GetRuntimeSceneManager().RemoveScene(record);
    }
    SetGlobalManagerSlot(kBuildSettings, previousBuild);
    Object::DeleteObjectNow(build);
    SetCurrentDirectory(previousDirectory.c_str());
}

TEST_F(ManagerTest, ASceneAddsItsSystemsAndProbeSetToTheKit)
{
    SceneSettingsScope settings(scene);
    settings.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    RecordingManager recording;
    GIKitRuntimeManager& manager = recording.manager;
    LogEntryCapture log;
    manager.LoadSceneData(folder.Path().c_str());
    EXPECT_EQ(recording.Commands(),
              (std::vector<std::string>{"Flush", "Flush", "AddSystem 1a", "SetParameter 1a", "AddSystem 2b",
                                        "SetParameter 2b", "SetUpdateCounter -1", "AddProbeSet 3c",
                                        "SetParameter 3c", "SetUpdateCounter -1"}));
    ASSERT_EQ(manager.GetSystems().size(), 2u);
    for (const GIDataWriter::SceneSystem& system : scene.systems)
    {
        EXPECT_EQ(manager.FindDataHash(InputHashOf(system)), system.radiositySystemHash);
        EXPECT_TRUE(manager.GetPendingAlbedoRequests().Contains(InputHashOf(system)));
    }
    EXPECT_EQ(manager.FindDataHash(IdentifierOf(scene.probeSets[0])), scene.probeSets[0].hash);
    EXPECT_EQ(manager.FindDataHash(Hash128(1, 2)), Hash128());
    EXPECT_EQ(manager.GetProbeOutput().size(), 4u);
    EXPECT_EQ(settings.probes->GetRealtimeProbeData(), &manager.GetProbeOutput());
    EXPECT_EQ(manager.GetDataCache().GetLoadedSystems().Size(), 2u);
    EXPECT_TRUE(manager.GetDataCache().GetPendingSystems().Empty());
    // Each atlas has its output textures: nothing is missing.
    EXPECT_TRUE(log.messages().empty()) << ::testing::PrintToString(log.messages());
    EXPECT_EQ(manager.GetAtlasTextures().size(), 2u);
    EXPECT_EQ(settings.settings->m_RealtimeLightmaps.size(), 2u);
}

TEST_F(ManagerTest, LoadingTheSameMappingTwiceChangesNothingInTheKit)
{
    SceneSettingsScope settings(scene);
    RecordingManager recording;
    recording.manager.LoadSceneData(folder.Path().c_str());
    recording.Commands();
    recording.manager.LoadSceneData(folder.Path().c_str());
    EXPECT_EQ(recording.Commands(), std::vector<std::string>{"Flush"});
    // Realtime lightmaps on: every system is asked for its albedo, the environment to be sent again.
    EXPECT_EQ(recording.manager.GetPendingAlbedoRequests().Size(), 2u);
    Hash128 resend;
    for (uint8_t& byte : resend.hashData.bytes)
        byte = 0xFF;
    EXPECT_EQ(recording.manager.GetEnvironmentHash(), resend);
}

TEST_F(ManagerTest, WithoutLightProbesTheProbeOutputShrinksToNothing)
{
    RecordingManager recording;
    GIKitRuntimeManager& manager = recording.manager;
    LightProbes* probes = nullptr;
    {
        SceneSettingsScope settings(scene);
        manager.LoadSceneData(folder.Path().c_str());
        ASSERT_EQ(manager.GetProbeOutput().size(), 4u);
        probes = settings.probes;
        SceneSettingsScope without(scene, false);
        recording.Commands();
        manager.LoadSceneData("");
        EXPECT_EQ(manager.GetProbeOutput().size(), 0u);
        // The light probes handed the old output no longer point at it.
        EXPECT_EQ(probes->GetRealtimeProbeData(), nullptr);
        const std::vector<std::string> commands = recording.Commands();
        EXPECT_EQ(Count(commands, "RemoveProbeSet 3c"), 1);
        EXPECT_EQ(Count(commands, "AddProbeSet 3c"), 0);
        EXPECT_EQ(manager.GetDataCache().GetProbeSetEntry(scene.probeSets[0].hash), nullptr);
        EXPECT_EQ(manager.GetSystems().size(), 2u);
    }
}

TEST_F(ManagerTest, RendererMaterialsQueueTheirSystem)
{
    SceneSettingsScope settings(scene);
    GIKitSceneMapping& mapping = settings.settings->m_GIKitSceneMapping;
    GIKitRendererInformation renderer;
    renderer.renderer.SetInstanceID(4242);
    renderer.systemId = 1;
    mapping.m_Renderers.push_back(renderer);
    mapping.RebuildRendererIndex();
    GIKitRuntimeManager manager;
    EXPECT_FALSE(manager.UpdateRendererMaterials(17));
    EXPECT_TRUE(manager.GetPendingAlbedoRequests().Empty());
    EXPECT_TRUE(manager.UpdateRendererMaterials(4242));
    EXPECT_TRUE(manager.UpdateRendererMaterials(4242));
    EXPECT_EQ(manager.GetPendingAlbedoRequests().Size(), 1u);
    EXPECT_TRUE(manager.GetPendingAlbedoRequests().Contains(InputHashOf(scene.systems[1])));
}

// A loaded scene's renderers are found by the instance IDs they were loaded with.
TEST_F(ManagerTest, ALoadedMappingFindsItsRenderers)
{
    SceneSettingsScope settings(scene);
    GIKitRendererInformation renderer;
    renderer.renderer.SetInstanceID(5151);
    renderer.systemId = 0;
    settings.settings->m_GIKitSceneMapping.m_Renderers.push_back(renderer);
    settings.settings->AwakeAfterLoad(0);
    GIKitRuntimeManager manager;
    EXPECT_TRUE(manager.UpdateRendererMaterials(5151));
    EXPECT_TRUE(manager.GetPendingAlbedoRequests().Contains(InputHashOf(scene.systems[0])));
}

// The renderer's instance takes the colour as dynamic emission; its system is queued to send it.
TEST_F(ManagerTest, RendererEmissionReachesTheSystemsEmissiveBuffer)
{
    SceneSettingsScope settings(scene);
    settings.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    GIKitSceneMapping& mapping = settings.settings->m_GIKitSceneMapping;
    GIKitRendererInformation renderer;
    // A null renderer counts as instance ID 0.
    renderer.renderer.SetInstanceID(0);
    renderer.systemId = 0;
    std::memcpy(renderer.instanceHash.hashData.bytes, &scene.systems[0].data.instances[0], 16);
    mapping.m_Renderers.push_back(renderer);
    renderer.renderer.SetInstanceID(77);
    std::memset(renderer.instanceHash.hashData.bytes, 0x66, 16);
    mapping.m_Renderers.push_back(renderer);
    mapping.RebuildRendererIndex();
    RecordingManager recording;
    GIKitRuntimeManager& manager = recording.manager;
    EXPECT_FALSE(manager.UpdateRendererEmission(nullptr, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f)))
        << "no data loaded yet";
    manager.LoadSceneData(folder.Path().c_str());
    recording.Commands();

    EXPECT_TRUE(manager.UpdateRendererEmission(nullptr, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f)));
    EXPECT_TRUE(manager.GetAlbedoUpdateList().Contains(InputHashOf(scene.systems[0])));
    ASSERT_TRUE(manager.IssueAlbedoUpdate(InputHashOf(scene.systems[0])));
    EXPECT_EQ(recording.Commands(), std::vector<std::string>{"SetParameter 1a"});

    // Clusters 0 and 1 are the instance's texels alone; cluster 2 shows the other instance, whose
    // emission (nothing rendered yet) is 0.
    RadiosityData* data = manager.GetDataCache().GetSystemEntry(scene.systems[0].radiositySystemHash);
    std::vector<float> emission(4 * 3);
    ASSERT_TRUE(gikit::CopyPublishedEmission(data->GetEmissiveBuffer(), 3, emission.data()));
    const float expected[3] = {GammaToLinear(0.5f), GammaToLinear(0.25f), 1.0f};
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(emission[size_t(4 * c + k)], expected[k], 1e-6f) << c << " " << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(emission[size_t(8 + k)], 0.0f);

    // An instance the system does not hold is refused by the kit; nothing is queued.
    manager.GetAlbedoUpdateList().Clear();
    mapping.m_Renderers[0].instanceHash = mapping.m_Renderers[1].instanceHash;
    EXPECT_FALSE(manager.UpdateRendererEmission(nullptr, ColorRGBAf(1, 1, 1, 1)));
    EXPECT_TRUE(manager.GetAlbedoUpdateList().Empty());
}

// Entries 2 to 14 are the engine's attenuation at the kit's sample distances, squared.
TEST(GIKitRuntimeManagerFalloff, TableHoldsTheEnginesAttenuation)
{
    GIKitRuntimeManager manager;
    const gikit::LightFalloffTable* table = manager.GetLightFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(manager.GetLightFalloffTable(), table) << "made once";
    const float distances[15] = {0,        0,        0.681385f, 0.534522f, 0.443203f, 0.377964f, 0.327327f, 0.285714f,
                                 0.25f,    0.218218f, 0.188982f, 0.161165f, 0.133631f, 0.104828f, 0.071429f};
    EXPECT_EQ(table->m_Values[0], 0.0f);
    EXPECT_EQ(table->m_Values[1], 0.0f);
    for (int i = 2; i <= 14; ++i)
        EXPECT_FLOAT_EQ(table->m_Values[i], ComputeLightAttenuation(distances[i] * distances[i])) << i;
    // The kit's own value at distance 0.
    EXPECT_FLOAT_EQ(table->m_Values[15], 1.0f);
}

TEST_F(ManagerTest, PublishingHandsEachAtlasItsTexturesOrTheDefault)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    InitializeBuiltinTextures();
    EnsureTextureClassesRegistered();
    {
        SceneSettingsScope settings(scene);
        settings.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
        GIKitRuntimeManager manager;
        manager.LoadSceneData(folder.Path().c_str());
        ASSERT_EQ(manager.GetAtlasTextures().size(), 2u);
        const GIAtlasTextureRecord& first = *manager.GetAtlasTextures().at(scene.atlases[0].hash);
        const GIAtlasTextureRecord& second = *manager.GetAtlasTextures().at(scene.atlases[1].hash);
        const auto deviceTextureOf = [](int32_t instanceID)
        {
            const Texture* texture = dynamic_cast<const Texture*>(FindInstanceIDInMap(instanceID));
            return texture != nullptr ? texture->GetTextureID() : 0;
        };
        const int32_t fallback = GetDefaultTextureID(kTexDim2D);
        ASSERT_NE(fallback, 0);
        const auto& published = settings.settings->m_RealtimeLightmaps;
        ASSERT_EQ(published.size(), 2u);
        // System A has output 1 too: its atlas has all three textures; system B's only the first.
        EXPECT_EQ(published[0].lightmap, deviceTextureOf(first.textures[0]));
        EXPECT_EQ(published[0].directionality, deviceTextureOf(first.textures[2]));
        EXPECT_EQ(published[0].normal, deviceTextureOf(first.textures[1]));
        EXPECT_EQ(published[1].lightmap, deviceTextureOf(second.textures[0]));
        EXPECT_EQ(published[1].directionality, fallback);
        EXPECT_EQ(published[1].normal, fallback);
        for (int32_t texture : {published[0].lightmap, published[0].directionality, published[0].normal,
                                published[1].lightmap})
            EXPECT_NE(texture, fallback);

        // A texture destroyed from outside: the default texture and the warning.
        Object::DeleteObjectNow(FindInstanceIDInMap(second.textures[0]));
        LogEntryCapture log;
        manager.PublishRealtimeLightmaps();
        EXPECT_EQ(published[1].lightmap, fallback);
        const std::string missing = "GI output for inputsystem: " + Hash128ToHexString(InputHashOf(scene.systems[1])) +
                                    " (" + Hash128ToHexString(scene.systems[1].radiositySystemHash) + ") is missing.";
        EXPECT_EQ(log.messages(), std::vector<std::string>{missing});
        ASSERT_FALSE(log.entries().empty());
        EXPECT_EQ(log.entries()[0].mode, int(kLogModeWarning));

        // A reset releases the records with their textures; one still in use keeps them.
        GIAtlasTextureRecord* used = NewObjectWithLabel<GIAtlasTextureRecord>(kMemGI);
        Texture2D* kept = MakeObject<Texture2D>();
        used->textures[1] = kept->GetInstanceID();
        manager.GetAtlasTextures()[Hash128(7, 7)] = used;
        const int released = first.textures[0], keptID = kept->GetInstanceID();
        log.clear();
        manager.Reset();
        EXPECT_EQ(FindInstanceIDInMap(released), nullptr);
        EXPECT_NE(FindInstanceIDInMap(keptID), nullptr);
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"Attempting to release atlas texture that is in use. Cannot release texture."});
        EXPECT_EQ(manager.GetAtlasTextures().size(), 1u);
        EXPECT_TRUE(manager.GetSystems().empty());
        EXPECT_EQ(manager.GetDataCache().GetSystemEntryCount(), 0u);
        used->useCount = 0;
    }
    CleanupBuiltinTextures();
    SetGfxDevice(nullptr);
}

// A new update manager holds what the cache holds; the data stays.
TEST_F(ManagerTest, RecreatingTheUpdateManagerKeepsTheData)
{
    SceneSettingsScope settings(scene);
    settings.settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    GIKitRuntimeManager manager;
    manager.LoadSceneData(folder.Path().c_str());
    manager.GetLightSet().Insert({Hash128(3, 3), 9});
    manager.SetEnvironmentHash(Hash128(5, 5));
    manager.RecreateUpdateManager();
    ASSERT_NE(manager.GetUpdateManager(), nullptr);
    // The new manager holds the systems: an update solves them.
    HLRTManager& updates = *manager.GetUpdateManager();
    updates.GetCommandLog().Enable(true);
    TakeCommands(updates);
    updates.Update();
    updates.Flush();
    const auto entries = updates.GetCommandLog().Take();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].kind, gikit::CommandKind::Update);
    EXPECT_EQ(entries[0].value, 2) << "systems solved";
    EXPECT_EQ(manager.GetSystems().size(), 2u);
    EXPECT_EQ(manager.GetProbeSets().size(), 1u);
    EXPECT_EQ(manager.GetDataCache().GetSystemEntryCount(), 2u);
    EXPECT_TRUE(manager.GetLightSet().Empty());
    EXPECT_EQ(manager.GetEnvironmentHash(), Hash128());
    EXPECT_EQ(manager.GetWorkerProperties().m_State, 2);
    EXPECT_FLOAT_EQ(manager.GetWorkerProperties().m_Reserved16, 0.2f);
}
