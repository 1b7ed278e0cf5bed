#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
struct ShiftRecord
{
    int bakedEnd, bakedShift, realtimeEnd, realtimeShift;
};
std::vector<std::pair<int, int>> s_Raised;
std::vector<ShiftRecord> s_Shifted;
std::vector<int> s_GILoaded;
int s_GIMappingChanges = 0;

const LightmapIndexListener kRecordingIndexListener = {
    [](AwakeFromLoadQueue&, int baked, int realtime) { s_Raised.push_back({baked, realtime}); },
    [](int bakedEnd, int bakedShift, int realtimeEnd, int realtimeShift) {
        s_Shifted.push_back({bakedEnd, bakedShift, realtimeEnd, realtimeShift});
    }};
// The realtime global-illumination manager as far as scene loading sees it.
const RealtimeGISceneHooks kRecordingGIManager = {[](int scene) { s_GILoaded.push_back(scene); },
                                                  [] { ++s_GIMappingChanges; }};

// The active manager in its slot, scenes' managers and renderers made as loading makes them.
class LightmapSceneMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Raised.clear(), s_Shifted.clear(), s_GILoaded.clear(), s_GIMappingChanges = 0;
        SetLightmapIndexListener(&kRecordingIndexListener);
        SetRealtimeGISceneHooks(&kRecordingGIManager);
        active = Make<LightmapSettings>();
        SetGlobalManagerSlot(kLightmapSettings, active);
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kLightmapSettings, nullptr);
        SetLightmapIndexListener(nullptr);
        SetRealtimeGISceneHooks(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            Object::DeleteObjectNow(*it);
    }

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    LightmapSettings* SceneManager(int lightmaps, int firstID, int mode = 1)
    {
        LightmapSettings* s = Make<LightmapSettings>();
        s->m_LightmapsMode = mode;
        for (int i = 0; i < lightmaps; ++i)
        {
            LightmapData lightmap;
            lightmap.m_Lightmap.SetInstanceID(firstID + i);
            s->m_Lightmaps.push_back(lightmap);
        }
        return s;
    }

    MeshRenderer* LoadedRenderer(uint16_t baked, uint16_t realtime)
    {
        MeshRenderer* renderer = Make<MeshRenderer>();
        renderer->m_LightmapIndex = baked;
        renderer->m_LightmapIndexDynamic = realtime;
        return renderer;
    }

    LightmapSettings* active = nullptr;

private:
    std::vector<Object*> m_Objects;
};

void AddAtlas(LightmapSettings& s)
{
    s.m_GIKitSceneMapping.m_SystemAtlases.push_back(GIKitSystemAtlasInformation());
}
} // namespace

TEST_F(LightmapSceneMergeTest, AdditiveLoadRaisesLoadedIndicesPastTheActiveLightmaps)
{
    for (int i = 0; i < 3; ++i)
        active->m_Lightmaps.push_back(LightmapData());
    AddAtlas(*active);
    LightmapSettings* loaded = SceneManager(2, 40, 2);
    MeshRenderer* lit = LoadedRenderer(1, 0);
    MeshRenderer* unlit = LoadedRenderer(0xFFFF, 0xFFFE);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*lit);
    queue.Add(*unlit);

    LogEntryCapture log;
    LightmapSettingsSceneLoaded(7, queue, 1);
    EXPECT_EQ(lit->m_LightmapIndex, 4);
    EXPECT_EQ(lit->m_LightmapIndexDynamic, 1);
    EXPECT_EQ(unlit->m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(unlit->m_LightmapIndexDynamic, 0xFFFE);
    ASSERT_EQ(active->m_Lightmaps.size(), 5u);
    EXPECT_EQ(active->m_Lightmaps[3].m_Lightmap.GetInstanceID(), 40);
    EXPECT_EQ(active->m_Lightmaps[4].m_Lightmap.GetInstanceID(), 41);
    EXPECT_EQ(active->m_LightmapsMode, 1);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"The loaded level has a different lightmaps mode than the "
                                                       "current one. Current: 1. Loaded: 2. Will use: 1."});
    EXPECT_EQ(s_Raised, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(s_GILoaded, std::vector<int>{7});
    // Missing textures stand in as black in the texture table.
    ASSERT_EQ(active->m_LightmapTextures.size(), 5u);
    EXPECT_EQ(active->m_LightmapTextures[4].first, GetBlackTextureID());
}

TEST_F(LightmapSceneMergeTest, RefusedAtTheLimitTheLoadedRenderersLoseTheirBakedLightmap)
{
    active->m_Lightmaps.resize_initialized(LightmapSettings::kMaxLightmaps - 1);
    AddAtlas(*active);
    AddAtlas(*active);
    LightmapSettings* loaded = SceneManager(2, 40);
    MeshRenderer* lit = LoadedRenderer(1, 3);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*lit);

    LogEntryCapture log;
    LightmapSettingsSceneLoaded(8, queue, 5);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Can't append 2 lightmaps, since that would exceed the 65533 lightmaps limit. "});
    EXPECT_EQ(active->m_Lightmaps.size(), size_t(LightmapSettings::kMaxLightmaps - 1));
    // No index may point past the table: no baked lightmap; the realtime half still moves.
    EXPECT_EQ(lit->m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(lit->m_LightmapIndexDynamic, 5);
}

TEST_F(LightmapSceneMergeTest, UnloadMovesLaterRenderersDown)
{
    // A single load of three, then two additive scenes of two: lightmaps 3-4 and 5-6.
    LightmapSettings* first = SceneManager(3, 10);
    SetGlobalManagerSlot(kLightmapSettings, first);
    active = first;
    AwakeFromLoadQueue firstQueue(kMemTempAlloc);
    firstQueue.Add(*first);
    LightmapSettingsSceneLoaded(1, firstQueue, 0);
    for (int scene : {2, 3})
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*SceneManager(2, scene * 10));
        LightmapSettingsSceneLoaded(scene, queue, 1);
    }
    ASSERT_EQ(active->m_Lightmaps.size(), 7u);

    std::vector<SceneTestRenderer> renderers(8);
    for (int i = 0; i < 8; ++i)
    {
        renderers[size_t(i)].SetLightmapIndices(i < 7 ? uint16_t(i) : uint16_t(0xFFFE), 0xFFFF);
        renderers[size_t(i)].SetSceneHandle(GetRendererScene().AddRenderer(renderers[size_t(i)]));
    }
    LightmapSettingsSceneUnloaded(2);
    std::vector<int> indices;
    for (const SceneTestRenderer& r : renderers)
        indices.push_back(r.m_LightmapIndex);
    // Scene 2's own renderers (3 and 4) are going away with it; later ones take their places.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 3, 4, 0xFFFE}));
    ASSERT_EQ(s_Shifted.size(), 1u);
    EXPECT_EQ(s_Shifted[0].bakedEnd, 5);
    EXPECT_EQ(s_Shifted[0].bakedShift, -2);
    EXPECT_EQ(s_Shifted[0].realtimeShift, 0);

    // The last scene's range has nothing after it.
    LightmapSettingsSceneUnloaded(3);
    std::vector<int> after;
    for (const SceneTestRenderer& r : renderers)
        after.push_back(r.m_LightmapIndex);
    EXPECT_EQ(after, indices);
    EXPECT_EQ(s_Shifted.size(), 1u);
    EXPECT_EQ(active->m_Lightmaps.size(), 3u);

    for (auto r = renderers.rbegin(); r != renderers.rend(); ++r)
        GetRendererScene().RemoveRenderer(r->GetSceneHandle());
}

TEST_F(LightmapSceneMergeTest, ProbesAndDecodeValuesOfTheManager)
{
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
    EXPECT_FALSE(active->HasLightProbes());
    const Vector4f none = active->GetLightmapDecodeValues();
    EXPECT_FLOAT_EQ(none.x, 1.0f);
    EXPECT_FLOAT_EQ(none.y, 0.01f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 0.0f);

    // An additive scene's probes replace the active ones when they hold probes.
    LightProbes* probes = Make<LightProbes>();
    probes->m_Data.m_Positions.push_back(Vector3f(0, 0, 0));
    SphericalHarmonicsL2 lighting;
    lighting.sh[0] = 2.0f;
    probes->m_BakedCoefficients.push_back(lighting);
    LightmapSettings* loaded = SceneManager(0, 0);
    loaded->m_LightProbes.SetInstanceID(probes->GetInstanceID());
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    LightmapSettingsSceneLoaded(3, queue, 1);
    EXPECT_EQ(active->GetLightProbes(), probes);
    EXPECT_EQ(GetCurrentLightProbes(), probes);
    EXPECT_TRUE(active->HasLightProbes());
    EXPECT_FALSE(active->HasLightProbeTetrahedra());

    // Probe lighting reaches callers with the realtime data scaled by the indirect output scale.
    dynamic_array<RealtimeProbeEntry> realtime(kMemDynamicArray);
    realtime.resize_initialized(1, RealtimeProbeEntry{});
    realtime[0].values[0] = 1.0f;
    probes->SetRealtimeProbeData(&realtime);
    active->m_GISettings.m_IndirectOutputScale = 3.0f;
    SphericalHarmonicsL2 out;
    active->GetLightProbeCoefficients(0, out);
    EXPECT_EQ(out.sh[0], 5.0f);
    int hint = 4;
    active->GetInterpolatedLightProbe(Vector3f(1, 1, 1), hint, out);
    EXPECT_EQ(hint, -1); // no cells
    EXPECT_EQ(out, SphericalHarmonicsL2());
    probes->SetRealtimeProbeData(nullptr);
}
