#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Runtime/Settings/GIKitSceneMapping.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

namespace
{
Hash128 SceneMappingHash(uint64_t value)
{
    return Hash128(value, ~value);
}

struct SystemSpec
{
    uint32_t rendererIndex, rendererSize;
    int32_t atlasIndex;
};

// A mapping with renderers (instance ids, their system), systems, atlases (first system) and
// terrain entries (first system, x, y). Input and radiosity hashes are the system's position
// plus `hashBase`.
GIKitSceneMapping MakeSceneMapping(const std::vector<std::pair<int, int>>& renderers, const std::vector<SystemSpec>& systems,
                                   const std::vector<int>& atlases, const std::vector<std::tuple<int, int, int>>& terrains,
                                   uint64_t hashBase)
{
    GIKitSceneMapping m;
    for (const auto& [id, system] : renderers)
    {
        GIKitRendererInformation r;
        r.renderer = PPtr<Object>(id);
        r.systemId = system;
        m.m_Renderers.push_back(r);
    }
    for (size_t i = 0; i < systems.size(); ++i)
    {
        GIKitSystemInformation s;
        s.rendererIndex = systems[i].rendererIndex;
        s.rendererSize = systems[i].rendererSize;
        s.atlasIndex = systems[i].atlasIndex;
        s.inputSystemHash = SceneMappingHash(hashBase + i);
        s.radiositySystemHash = SceneMappingHash(1000 + hashBase + i);
        m.m_Systems.push_back(s);
    }
    for (int first : atlases)
    {
        GIKitSystemAtlasInformation a;
        a.firstSystemId = first;
        m.m_SystemAtlases.push_back(a);
    }
    for (const auto& [first, x, y] : terrains)
        m.m_TerrainChunks.push_back({first, x, y});
    m.RebuildRendererIndex();
    return m;
}

// The whole mapping as plain numbers, for one comparison per step.
struct MappingShape
{
    std::vector<std::pair<int, int>> renderers; // (instance id, system)
    std::vector<std::tuple<uint32_t, uint32_t, int>> systems;
    std::vector<int> atlases;
    std::vector<std::tuple<int, int, int>> terrains;
    std::vector<std::tuple<const void*, int, int>> ranges;
    bool operator==(const MappingShape&) const = default;
};

MappingShape ShapeOf(const GIKitSceneMapping& m)
{
    MappingShape shape;
    for (const GIKitRendererInformation& r : m.m_Renderers)
        shape.renderers.push_back({r.renderer.GetInstanceID(), r.systemId});
    for (const GIKitSystemInformation& s : m.m_Systems)
        shape.systems.push_back({s.rendererIndex, s.rendererSize, s.atlasIndex});
    for (const GIKitSystemAtlasInformation& a : m.m_SystemAtlases)
        shape.atlases.push_back(a.firstSystemId);
    for (const GIKitTerrainChunksInformation& t : m.m_TerrainChunks)
        shape.terrains.push_back({t.firstSystemId, t.numChunksInX, t.numChunksInY});
    for (const GIKitSceneRange& r : m.m_SceneRanges)
        shape.ranges.push_back({r.sceneKey, r.first, r.count});
    return shape;
}

const int kSceneA = 0, kSceneB = 0, kSceneC = 0;
const void* const kKeyA = &kSceneA;
const void* const kKeyB = &kSceneB;
const void* const kKeyC = &kSceneC;

GIKitSceneMapping SceneA()
{
    return MakeSceneMapping({{101, 0}, {102, 0}, {103, 1}}, {{0, 2, 0}, {2, 1, 1}}, {0, 1}, {{1, 1, 1}}, 10);
}
GIKitSceneMapping SceneB()
{
    return MakeSceneMapping({{201, 0}}, {{0, 1, 0}}, {0}, {}, 20);
}
GIKitSceneMapping SceneC()
{
    return MakeSceneMapping({{301, 0}, {302, 1}}, {{0, 1, 0}, {1, 1, 0}}, {0}, {{0, 2, 1}}, 30);
}
} // namespace

TEST(GIKitSceneMappingMerge, IntoAnEmptyMappingKeepsEveryIndex)
{
    GIKitSceneMapping merged;
    ASSERT_TRUE(merged.MergeSceneMapping(SceneA(), kKeyA));
    MappingShape expected = ShapeOf(SceneA());
    expected.ranges = {{kKeyA, 0, 2}};
    EXPECT_EQ(ShapeOf(merged), expected);
    EXPECT_TRUE(merged.m_Probesets.empty());
    ASSERT_NE(merged.FindRendererInformation(103), nullptr);
    EXPECT_EQ(merged.FindRendererInformation(103)->systemId, 1);
}

TEST(GIKitSceneMappingMerge, ThreeScenesMergedThenRemovedOneByOne)
{
    GIKitSceneMapping m;
    ASSERT_TRUE(m.MergeSceneMapping(SceneA(), kKeyA));
    ASSERT_TRUE(m.MergeSceneMapping(SceneB(), kKeyB));
    ASSERT_TRUE(m.MergeSceneMapping(SceneC(), kKeyC));
    MappingShape expected;
    expected.renderers = {{101, 0}, {102, 0}, {103, 1}, {201, 2}, {301, 3}, {302, 4}};
    expected.systems = {{0, 2, 0}, {2, 1, 1}, {3, 1, 2}, {4, 1, 3}, {5, 1, 3}};
    expected.atlases = {0, 1, 2, 3};
    expected.terrains = {{1, 1, 1}, {3, 2, 1}};
    expected.ranges = {{kKeyA, 0, 2}, {kKeyB, 2, 1}, {kKeyC, 3, 2}};
    EXPECT_EQ(ShapeOf(m), expected);
    EXPECT_EQ(m.FindSceneRange(kKeyB), 1);
    EXPECT_EQ(m.GetRendererInputSystemHash(302), SceneMappingHash(31));
    EXPECT_EQ(m.FindSystemIndexByInputHash(SceneMappingHash(20)), 2);
    EXPECT_EQ(m.FindSystemAtlasByInputHash(SceneMappingHash(31)), &m.m_SystemAtlases[3]);

    // The middle scene: its atlas 2 goes, so indices from 3 on move down by one.
    EXPECT_EQ(m.RemoveSceneMapping(1), std::make_pair(3, -1));
    expected.renderers = {{101, 0}, {102, 0}, {103, 1}, {301, 2}, {302, 3}};
    expected.systems = {{0, 2, 0}, {2, 1, 1}, {3, 1, 2}, {4, 1, 2}};
    expected.atlases = {0, 1, 2};
    expected.terrains = {{1, 1, 1}, {2, 2, 1}};
    expected.ranges = {{kKeyA, 0, 2}, {kKeyC, 2, 2}};
    EXPECT_EQ(ShapeOf(m), expected);
    EXPECT_EQ(m.FindRendererInformation(201), nullptr);
    ASSERT_NE(m.FindRendererInformation(302), nullptr);
    EXPECT_EQ(m.FindRendererInformation(302)->systemId, 3);
    EXPECT_EQ(m.FindSceneRange(kKeyB), -1);

    EXPECT_EQ(m.RemoveSceneMapping(0), std::make_pair(2, -2));
    expected.renderers = {{301, 0}, {302, 1}};
    expected.systems = {{0, 1, 0}, {1, 1, 0}};
    expected.atlases = {0};
    expected.terrains = {{0, 2, 1}};
    expected.ranges = {{kKeyC, 0, 2}};
    EXPECT_EQ(ShapeOf(m), expected);
    EXPECT_EQ(m.FindTerrainChunks(301), 0);

    EXPECT_EQ(m.RemoveSceneMapping(0), std::make_pair(-1, 0));
    EXPECT_EQ(ShapeOf(m), MappingShape());
    EXPECT_EQ(m.FindRendererInformation(301), nullptr);
}

TEST(GIKitSceneMappingMerge, RemovingTheOnlyRangeEmptiesItsTables)
{
    GIKitSceneMapping m = SceneA();
    m.ResetSceneRanges(kKeyA);
    ASSERT_EQ(m.m_SceneRanges.size(), 1u);
    EXPECT_EQ(m.RemoveSceneMapping(0), std::make_pair(-1, 0));
    EXPECT_TRUE(m.m_Renderers.empty() && m.m_Systems.empty() && m.m_SystemAtlases.empty() &&
                m.m_TerrainChunks.empty() && m.m_SceneRanges.empty());

    GIKitSceneMapping empty;
    empty.ResetSceneRanges(kKeyA);
    EXPECT_TRUE(empty.m_SceneRanges.empty());
    LogEntryCapture log;
    EXPECT_EQ(empty.RemoveSceneMapping(0), std::make_pair(-1, 0));
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(GIKitSceneMappingMerge, HostileTablesAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* name;
        void (*damage)(GIKitSceneMapping&);
    };
    const Case cases[] = {
        {"renderer system id past the systems", [](GIKitSceneMapping& m) { m.m_Renderers[2].systemId = 2; }},
        {"negative renderer system id", [](GIKitSceneMapping& m) { m.m_Renderers[0].systemId = -1; }},
        {"system renderers past the end", [](GIKitSceneMapping& m) { m.m_Systems[1].rendererSize = 2; }},
        {"system renderer index overflowing", [](GIKitSceneMapping& m) { m.m_Systems[1].rendererIndex = 0xFFFFFFFF; }},
        {"atlas index past the atlases", [](GIKitSceneMapping& m) { m.m_Systems[0].atlasIndex = 2; }},
        {"negative atlas index", [](GIKitSceneMapping& m) { m.m_Systems[0].atlasIndex = -5; }},
        {"atlas first system past the systems", [](GIKitSceneMapping& m) { m.m_SystemAtlases[1].firstSystemId = 2; }},
        {"terrain chunks past the systems", [](GIKitSceneMapping& m) { m.m_TerrainChunks[0].numChunksInX = 2; }},
        {"terrain without chunks", [](GIKitSceneMapping& m) { m.m_TerrainChunks[0].numChunksInY = 0; }},
        {"terrain first system negative", [](GIKitSceneMapping& m) { m.m_TerrainChunks[0].firstSystemId = -1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GIKitSceneMapping m;
        ASSERT_TRUE(m.MergeSceneMapping(SceneB(), kKeyB));
        const MappingShape before = ShapeOf(m);
        GIKitSceneMapping hostile = SceneA();
        c.damage(hostile);
        LogEntryCapture log;
        EXPECT_FALSE(m.MergeSceneMapping(hostile, kKeyA));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].mode, kLogModeError);
        EXPECT_EQ(ShapeOf(m), before);
        // Lookups through the damaged table stay inside it.
        Vector4f st;
        hostile.FindTerrainChunks(101);
        hostile.GetTerrainChunkLightmapST(101, SceneMappingHash(11), st);
        hostile.GetRendererInputSystemHash(103);
        for (const GIKitSystemInformation& system : hostile.m_Systems)
            hostile.GetSystemAtlas(system);
    }

    // A stored scene range that reaches past the systems is refused on removal.
    GIKitSceneMapping m = SceneA();
    m.AppendSceneRange(kKeyA, 1, 5);
    LogEntryCapture log;
    EXPECT_EQ(m.RemoveSceneMapping(0), std::make_pair(-1, 0));
    EXPECT_EQ(m.m_Systems.size(), 2u);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(GIKitSceneMappingLookups, RenderersSystemsAndHashes)
{
    GIKitSceneMapping m = MakeSceneMapping({{7, 0}, {5, 0}, {7, 1}}, {{0, 2, 0}, {2, 1, 0}}, {0}, {}, 40);
    // Two records of renderer 7: the index keeps the first.
    ASSERT_EQ(m.m_RendererIndex.size(), 2u);
    EXPECT_EQ(m.FindRendererInformation(7), &m.m_Renderers[0]);
    EXPECT_EQ(m.FindRendererInformation(5), &m.m_Renderers[1]);
    EXPECT_EQ(m.FindRendererInformation(6), nullptr);
    EXPECT_EQ(m.GetRendererInputSystemHash(6), Hash128());
    EXPECT_EQ(m.GetSystemRenderer(1), &m.m_Renderers[2]);
    EXPECT_EQ(m.GetSystemRenderer(-1), nullptr);
    EXPECT_EQ(m.GetSystemRenderer(2), nullptr);
    EXPECT_EQ(m.GetSystemRendererCount(0), 2u);
    EXPECT_EQ(m.GetSystemRendererCount(2), 0u);
    EXPECT_EQ(m.FindSystemIndexByInputHash(SceneMappingHash(41)), 1);
    EXPECT_EQ(m.FindSystemByInputHash(SceneMappingHash(99)), nullptr);
    dynamic_array<Hash128> hashes;
    m.CollectRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[0], SceneMappingHash(1040));
    EXPECT_EQ(hashes[1], SceneMappingHash(1041));
}

TEST(GIKitSceneMappingLookups, TerrainChunks)
{
    // Terrain renderer 9 owns six chunk systems (2 x 3); system 0 is someone else's.
    std::vector<SystemSpec> systems = {{0, 1, 0}};
    for (uint32_t i = 0; i < 6; ++i)
        systems.push_back({1 + i, 1, 0});
    std::vector<std::pair<int, int>> renderers = {{8, 0}};
    for (int i = 0; i < 6; ++i)
        renderers.push_back({9, 1 + i});
    GIKitSceneMapping m = MakeSceneMapping(renderers, systems, {0}, {{1, 2, 3}}, 50);
    int x = 0, y = 0;
    EXPECT_EQ(m.FindTerrainChunks(9, &x, &y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(m.FindTerrainChunks(8), -1);
    Vector4f st;
    ASSERT_TRUE(m.GetTerrainChunkLightmapST(9, SceneMappingHash(55), st)); // j = 4
    EXPECT_FLOAT_EQ(st.x, 0.5f);
    EXPECT_FLOAT_EQ(st.y, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(st.z, 0.0f);
    EXPECT_FLOAT_EQ(st.w, 2.0f / 3.0f);
    ASSERT_TRUE(m.GetTerrainChunkLightmapST(9, SceneMappingHash(52), st)); // j = 1
    EXPECT_FLOAT_EQ(st.z, 0.5f);
    EXPECT_FLOAT_EQ(st.w, 0.0f);
    EXPECT_FALSE(m.GetTerrainChunkLightmapST(9, SceneMappingHash(50), st));
    ASSERT_TRUE(m.FindTerrainChunkSize(SceneMappingHash(51), x, y));
    EXPECT_FALSE(m.FindTerrainChunkSize(SceneMappingHash(52), x, y));
}

TEST(GIKitSceneMappingLookups, DynamicLightmapScaleAndOffset)
{
    GIKitRendererInformation record;
    record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    const Vector4f tiling(2.0f, 4.0f, 0.5f, 1.0f);
    const Vector4f alone = ComputeDynamicLightmapST(0, tiling, record);
    EXPECT_EQ(alone.x, 0.5f);
    EXPECT_EQ(alone.w, 0.2f);
    // In a static batch: (a / sx, b / sy, c - ox / sx * a, d - oy / sy * b).
    const Vector4f batched = ComputeDynamicLightmapST(3, tiling, record);
    EXPECT_FLOAT_EQ(batched.x, 0.25f);
    EXPECT_FLOAT_EQ(batched.y, 0.0625f);
    EXPECT_FLOAT_EQ(batched.z, 0.1f - 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(batched.w, 0.2f - 0.25f * 0.25f);
}

TEST(GISettingsRecord, RealtimeEnvironmentTruthTable)
{
    struct Case
    {
        bool realtime, baked;
        uint32_t mode;
        bool expected;
    };
    const Case cases[] = {
        {true, true, 0, true},   {true, false, 0, true},  {true, true, 1, false}, {true, false, 1, true},
        {false, true, 0, false}, {false, false, 0, false}, {false, true, 1, false}, {false, false, 1, false},
    };
    for (const Case& c : cases)
    {
        GISettings s;
        s.m_EnableRealtimeLightmaps = c.realtime;
        s.m_EnableBakedLightmaps = c.baked;
        s.m_EnvironmentLightingMode = c.mode;
        EXPECT_EQ(s.NeedsRealtimeEnvironment(), c.expected)
            << "realtime " << c.realtime << " baked " << c.baked << " mode " << c.mode;
    }
    EXPECT_TRUE(GISettings().NeedsRealtimeEnvironment());
    // Without a lightmap settings manager the defaults answer.
    EXPECT_TRUE(GetGISettings().NeedsRealtimeEnvironment());
}
