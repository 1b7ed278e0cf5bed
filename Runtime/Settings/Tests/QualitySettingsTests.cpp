#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/QualityTargetsInterface.h"
#include "Runtime/Settings/Tests/QualitySettingsTestSupport.h"

namespace
{
struct ManagerFixture : ::testing::Test
{
    QualitySettings* manager = nullptr;
    void SetUp() override
    {
        manager = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(manager);
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(manager);
        SetPlatformLayer(nullptr);
        SetTextureSettingsInterface(nullptr);
        SetLODManager(nullptr);
    }
    std::vector<QualitySetting>& Levels()
    {
        return const_cast<std::vector<QualitySetting>&>(manager->GetLevels());
    }
};

// Integers the test scripts, installed as the platform layer's preference store for one scope.
class PreferenceDouble
{
public:
    std::map<std::string, int>& values = Values();
    PreferenceDouble()
    {
        Values().clear();
        m_Layer.preferences = &kStore;
        SetPlatformLayer(&m_Layer);
    }
    ~PreferenceDouble() { SetPlatformLayer(nullptr); }

private:
    static std::map<std::string, int>& Values()
    {
        static std::map<std::string, int> s_Values;
        return s_Values;
    }
    static bool GetInt(const char* key, int* value)
    {
        auto found = Values().find(key);
        if (found == Values().end()) return false;
        *value = found->second;
        return true;
    }
    static bool GetString(const char*, std::string*) { return false; }
    static bool SetString(const char*, const char*) { return true; }
    static constexpr PreferenceStoreServices kStore = {GetInt,  GetString, SetString, nullptr, nullptr,
                                                       nullptr, nullptr,   nullptr,   nullptr, nullptr};
    PlatformLayer m_Layer = GetDefaultPlatformLayer();
};

class TargetsDouble : public TextureSettingsInterface, public LODManagerInterface
{
public:
    std::vector<std::string> calls;
    void SetAnisotropicMode(int mode) override { calls.push_back("aniso " + std::to_string(mode)); }
    void SetMasterTextureLimit(int limit, bool reload) override
    {
        calls.push_back("limit " + std::to_string(limit) + (reload ? " reload" : ""));
    }
    void SetLODBias(float bias) override { calls.push_back("bias " + std::to_string(bias)); }
    void SetMaximumLODLevel(int level) override { calls.push_back("maxlod " + std::to_string(level)); }
};
} // namespace

TEST_F(ManagerFixture, NewManagerStartsEmptyAndResetGivesTheSixDefaultLevels)
{
    EXPECT_TRUE(manager->GetLevels().empty());
    manager->SetStrippedMaximumLODLevel(3);
    manager->Reset();
    EXPECT_EQ(manager->GetCurrentIndex(), 5);
    EXPECT_EQ(manager->GetStrippedMaximumLODLevel(), 3);

    struct Expected
    {
        const char* name;
        int pixelLights, shadows, shadowResolution, cascades;
        float distance;
        int blendWeights, textureQuality, aniso, aa, vSync;
        bool softParticles, softVegetation, probes, billboards;
        float lodBias;
        int budget;
    };
    const Expected expected[] = {
        {"Fastest", 0, 0, 0, 1, 15, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    ASSERT_EQ(manager->GetLevels().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const QualitySetting& level = manager->GetLevels()[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(level.name, e.name);
        EXPECT_EQ(level.pixelLightCount, e.pixelLights);
        EXPECT_EQ(level.shadows, e.shadows);
        EXPECT_EQ(level.shadowResolution, e.shadowResolution);
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowCascades, e.cascades);
        EXPECT_EQ(level.shadowDistance, e.distance);
        EXPECT_EQ(level.shadowNearPlaneOffset, 2.0f);
        EXPECT_EQ(level.shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(level.shadowCascade4Split.x, 0.06666667f);
        EXPECT_EQ(level.shadowCascade4Split.y, 0.2f);
        EXPECT_EQ(level.shadowCascade4Split.z, 0.46666667f);
        EXPECT_EQ(level.blendWeights, e.blendWeights);
        EXPECT_EQ(level.textureQuality, e.textureQuality);
        EXPECT_EQ(level.anisotropicTextures, e.aniso);
        EXPECT_EQ(level.antiAliasing, e.aa);
        EXPECT_EQ(level.vSyncCount, e.vSync);
        EXPECT_EQ(level.softParticles, e.softParticles);
        EXPECT_EQ(level.softVegetation, e.softVegetation);
        EXPECT_EQ(level.realtimeReflectionProbes, e.probes);
        EXPECT_EQ(level.billboardsFaceCameraPosition, e.billboards);
        EXPECT_EQ(level.lodBias, e.lodBias);
        EXPECT_EQ(level.maximumLODLevel, 0);
        EXPECT_EQ(level.particleRaycastBudget, e.budget);
        EXPECT_EQ(level.asyncUploadTimeSlice, 2);
        EXPECT_EQ(level.asyncUploadBufferSize, 4);
    }
}

TEST_F(ManagerFixture, BinaryFormMatchesHandBuiltBytesAndReadsBack)
{
    QualitySetting level;
    level.name = "Tier";
    level.pixelLightCount = 3;
    level.shadows = 2;
    level.shadowResolution = 1;
    level.shadowProjection = 0;
    level.shadowCascades = 4;
    level.shadowDistance = 55.5f;
    level.shadowNearPlaneOffset = 1.5f;
    level.shadowCascade2Split = 0.25f;
    level.shadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    level.blendWeights = 2;
    level.textureQuality = 1;
    level.anisotropicTextures = 2;
    level.antiAliasing = 4;
    level.vSyncCount = 2;
    level.softParticles = true;
    level.softVegetation = false;
    level.realtimeReflectionProbes = true;
    level.billboardsFaceCameraPosition = false;
    level.lodBias = 1.25f;
    level.maximumLODLevel = 5;
    level.particleRaycastBudget = 512;
    level.asyncUploadTimeSlice = 3;
    level.asyncUploadBufferSize = 16;
    Levels() = {level};
    manager->SetStrippedMaximumLODLevel(2);
    manager->CheckConsistency();

    Bytes expected;
    expected.Int(0); // m_CurrentQuality
    expected.Int(1); // level count
    expected.String("Tier");
    for (int value : {3, 2, 1, 0, 4})
        expected.Int(value);
    for (float value : {55.5f, 1.5f, 0.25f, 0.1f, 0.3f, 0.6f})
        expected.Float(value);
    for (int value : {2, 1, 2, 4})
        expected.Int(value);
    for (bool value : {true, false, true, false})
        expected.Bool(value);
    expected.Int(2);
    expected.Float(1.25f);
    for (int value : {5, 512, 3, 16})
        expected.Int(value);
    expected.Int(2); // m_StrippedMaximumLODLevel

    EXPECT_EQ(Write(*manager, "QualitySettings"), expected.data);

    QualitySettings* copy = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
    EXPECT_EQ(Read(expected.data, *copy, "QualitySettings"), expected.data.size());
    EXPECT_EQ(Write(*copy, "QualitySettings"), expected.data);
    EXPECT_EQ(copy->GetLevels()[0].shadowCascade4Split.z, 0.6f);
    EXPECT_EQ(copy->GetStrippedMaximumLODLevel(), 2);
    DeleteObjectWithLabel(copy, kMemBaseObject);
}

TEST_F(ManagerFixture, TypeTreeCarriesVersionsAndMetaFlags)
{
    manager->Reset();
    TypeTree tree;
    GenerateTypeTree(*manager, "QualitySettings", tree, 0);
    ASSERT_GT(tree.GetNodeCount(), 10u);
    EXPECT_EQ(tree.GetNode(0).m_Version, 5);
    std::map<std::string, const TypeTreeNode*> byName;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        byName.emplace(node.GetName(), &tree.GetNode(i));
        if (std::strcmp(node.GetType(), "QualitySetting") == 0)
        {
            EXPECT_EQ(tree.GetNode(i).m_Version, 2);
        }
    }
    EXPECT_EQ(byName["m_CurrentQuality"]->m_MetaFlag & 0xFFF, 0x800u);
    EXPECT_EQ(byName["softVegetation"]->m_MetaFlag & 0xFFF, 0x801u);
    EXPECT_EQ(byName["pixelLightCount"]->m_MetaFlag & 0xFFF, 0x800u);
    EXPECT_EQ(byName["m_StrippedMaximumLODLevel"]->m_MetaFlag & 0xFFF, 0u);
}

namespace
{
// A level as stored by layout 1: a vertical-sync switch instead of the count.
struct LevelV1
{
    std::string name = "Old";
    SInt32 pixelLightCount = 7;
    bool syncToVBL = true;
    // Static: the tree builder describes elements from a default-constructed one.
    static inline bool s_StoreSync = true;
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferString(name, "name");
        transfer.Align();
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        if (s_StoreSync) transfer.Transfer(syncToVBL, "syncToVBL");
        transfer.Align();
    }
};

// Layout 4: the list with the per-platform default levels beside it.
struct QualitySettingsV4
{
    SInt32 current = 0;
    std::vector<QualitySetting> levels;
    SInt32 standalone = 5, web = 4, mobile = 1, editor = 3;
    bool storeMobile = true;
    SInt32 stripped = 1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.TransferArray(levels, "m_QualitySettings");
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(web, "m_DefaultWebPlayerQuality");
        if (storeMobile) transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

// Layouts 2 and 3: a field per level; this one stores only "Good" and "Fantastic".
struct QualitySettingsV3
{
    int version = 3;
    QualitySetting good, fantastic;
    SInt32 mobile = 4;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(good, "Good");
        transfer.Transfer(fantastic, "Fantastic");
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
    }
};

struct LevelV1List
{
    std::vector<LevelV1> levels;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.TransferArray(levels, "m_QualitySettings");
    }
};
} // namespace

TEST_F(ManagerFixture, Version4RenamesSixLevelsAndTakesTheMobileDefault)
{
    QualitySettingsV4 old;
    old.levels.resize(6);
    for (size_t i = 0; i < 6; ++i)
    {
        old.levels[i].name = "Level" + std::to_string(i);
        old.levels[i].pixelLightCount = int(i) + 10;
    }
    ReadUnderStoredLayout(old, *manager, "QualitySettings");
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    ASSERT_EQ(manager->GetLevels().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(manager->GetLevels()[i].name, names[i]);
        EXPECT_EQ(manager->GetLevels()[i].pixelLightCount, int(i) + 10);
    }
    EXPECT_EQ(manager->GetCurrentIndex(), 1);
    EXPECT_EQ(manager->GetStrippedMaximumLODLevel(), 1);
}

TEST_F(ManagerFixture, Version4WithoutMobileDefaultSelectsLevel2AndKeepsNamesOfOtherCounts)
{
    QualitySettingsV4 old;
    old.storeMobile = false;
    old.levels.resize(4);
    old.levels[0].name = "Mine";
    ReadUnderStoredLayout(old, *manager, "QualitySettings");
    EXPECT_EQ(manager->GetCurrentIndex(), 2);
    ASSERT_EQ(manager->GetLevels().size(), 4u);
    EXPECT_EQ(manager->GetLevels()[0].name, "Mine");
}

TEST_F(ManagerFixture, Version3KeepsDefaultsOfLevelsNotStored)
{
    QualitySettingsV3 old;
    old.good.pixelLightCount = 9;
    old.good.name = "Renamed";
    old.fantastic.antiAliasing = 8;
    ReadUnderStoredLayout(old, *manager, "QualitySettings");
    std::vector<QualitySetting> defaults;
    GetDefaultQualityLevels(defaults);
    ASSERT_EQ(manager->GetLevels().size(), 6u);
    EXPECT_EQ(manager->GetLevels()[3].pixelLightCount, 9);
    EXPECT_EQ(manager->GetLevels()[3].name, "Good");
    EXPECT_EQ(manager->GetLevels()[5].antiAliasing, 8);
    for (size_t i : {0u, 1u, 2u, 4u})
    {
        EXPECT_EQ(manager->GetLevels()[i].pixelLightCount, defaults[i].pixelLightCount);
        EXPECT_EQ(manager->GetLevels()[i].particleRaycastBudget, defaults[i].particleRaycastBudget);
        EXPECT_EQ(manager->GetLevels()[i].shadowProjection, 1);
    }
    EXPECT_EQ(manager->GetCurrentIndex(), 4);
}

TEST_F(ManagerFixture, Version2ClearsShadowProjectionOfAllLevels)
{
    QualitySettingsV3 old;
    old.version = 2;
    ReadUnderStoredLayout(old, *manager, "QualitySettings");
    ASSERT_EQ(manager->GetLevels().size(), 6u);
    for (const QualitySetting& level : manager->GetLevels())
        EXPECT_EQ(level.shadowProjection, 0) << level.name;
}

TEST_F(ManagerFixture, LevelVersion1TurnsTheSyncSwitchIntoTheCount)
{
    struct Case
    {
        bool stored, sync;
        int initial, expected;
    };
    for (const Case& c : {Case{true, true, 0, 1}, Case{true, false, 2, 0}, Case{false, false, 2, 2}})
    {
        LevelV1List old;
        old.levels.resize(1);
        LevelV1::s_StoreSync = c.stored;
        old.levels[0].syncToVBL = c.sync;
        Levels().assign(1, QualitySetting());
        Levels()[0].vSyncCount = c.initial;
        ReadUnderStoredLayout(old, *manager, "QualitySettings");
        ASSERT_EQ(manager->GetLevels().size(), 1u);
        EXPECT_EQ(manager->GetLevels()[0].vSyncCount, c.expected) << c.stored << c.sync;
        EXPECT_EQ(manager->GetLevels()[0].pixelLightCount, 7);
    }
    LevelV1::s_StoreSync = true;
}

TEST(QualitySettingClamps, EachFieldIsRepairedIntoItsRange)
{
    struct Case
    {
        const char* field;
        std::function<void(QualitySetting&, float)> set;
        std::function<float(const QualitySetting&)> get;
        float input, expected;
    };
#define INT_FIELD(f)                                                                                         \
#f, [](QualitySetting & q, float v) { q.f = int(v); }, [](const QualitySetting& q) { return float(q.f); }
#define FLOAT_FIELD(f)                                                                                       \
#f, [](QualitySetting & q, float v) { q.f = v; }, [](const QualitySetting& q) { return q.f; }
    const Case cases[] = {
        {INT_FIELD(pixelLightCount), -3, 0},
        {INT_FIELD(pixelLightCount), 40, 40},
        {INT_FIELD(shadows), 3, 2},
        {INT_FIELD(shadows), -1, 0},
        {INT_FIELD(shadowResolution), 4, 3},
        {INT_FIELD(shadowProjection), 2, 1},
        {INT_FIELD(shadowCascades), 3, 2},
        {INT_FIELD(shadowCascades), 0, 1},
        {INT_FIELD(shadowCascades), 9, 4},
        {INT_FIELD(antiAliasing), 1, 0},
        {INT_FIELD(antiAliasing), 3, 2},
        {INT_FIELD(antiAliasing), 5, 4},
        {INT_FIELD(antiAliasing), 7, 4},
        {INT_FIELD(antiAliasing), 16, 8},
        {INT_FIELD(antiAliasing), -4, 0},
        {FLOAT_FIELD(shadowDistance), -1, 0},
        {FLOAT_FIELD(shadowNearPlaneOffset), -2, 0},
        {INT_FIELD(blendWeights), 3, 2},
        {INT_FIELD(blendWeights), 0, 1},
        {INT_FIELD(blendWeights), 8, 4},
        {INT_FIELD(textureQuality), 11, 10},
        {INT_FIELD(textureQuality), -1, 0},
        {INT_FIELD(anisotropicTextures), 5, 2},
        {INT_FIELD(vSyncCount), 3, 2},
        {INT_FIELD(vSyncCount), -1, 0},
        {FLOAT_FIELD(lodBias), -1, 0},
        {FLOAT_FIELD(lodBias), 0.5f, 0.5f},
        {INT_FIELD(maximumLODLevel), 9, 7},
        {INT_FIELD(maximumLODLevel), -1, 0},
        {FLOAT_FIELD(shadowCascade2Split), -5, -5},
        {INT_FIELD(particleRaycastBudget), -5, -5},
    };
#undef INT_FIELD
#undef FLOAT_FIELD
    for (const Case& c : cases)
    {
        QualitySetting level;
        c.set(level, c.input);
        level.CheckConsistency();
        EXPECT_EQ(c.get(level), c.expected) << c.field << " " << c.input;
    }
}

TEST_F(ManagerFixture, EmptyListGetsTheGoodLevelAndCurrentIsClamped)
{
    manager->Reset();
    Levels().clear();
    manager->CheckConsistency();
    ASSERT_EQ(manager->GetLevels().size(), 1u);
    EXPECT_EQ(manager->GetLevels()[0].name, "Good");
    EXPECT_EQ(manager->GetLevels()[0].particleRaycastBudget, 256);
    EXPECT_EQ(manager->GetCurrentIndex(), 0);
}

TEST_F(ManagerFixture, PreferenceStoreChoosesTheLevelClamped)
{
    PreferenceDouble store;
    struct Case
    {
        bool stored;
        int value, expected;
    };
    for (const Case& c : {Case{true, 9, 3}, Case{true, -2, 0}, Case{true, 2, 2}, Case{false, 0, 1}})
    {
        store.values.clear();
        if (c.stored) store.values["TovraGraphicsQuality"] = c.value;
        // Serialized: current level 1, no levels, no stripped level; four levels are then filled in.
        Bytes bytes;
        bytes.Int(1);
        bytes.Int(0);
        bytes.Int(0);
        Read(bytes.data, *manager, "QualitySettings");
        Levels().resize(4);
        manager->CheckConsistency();
        manager->AwakeAfterLoad(0);
        EXPECT_EQ(manager->GetCurrentIndex(), c.expected) << c.stored << " " << c.value;
    }
}

TEST_F(ManagerFixture, ApplySettingsPushesTexturesAndLevelOfDetail)
{
    TargetsDouble targets;
    SetTextureSettingsInterface(&targets);
    manager->Reset();
    manager->ApplySettings(); // no LOD manager yet
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"aniso 2", "limit 0 reload"}));

    targets.calls.clear();
    SetLODManager(&targets);
    Levels()[5].maximumLODLevel = 0;
    manager->SetStrippedMaximumLODLevel(1);
    manager->ApplySettings();
    EXPECT_EQ(targets.calls,
              (std::vector<std::string>{"aniso 2", "limit 0 reload", "bias 2.000000", "maxlod 1"}));

    targets.calls.clear();
    Levels()[5].maximumLODLevel = 3;
    manager->ApplySettings();
    EXPECT_EQ(targets.calls.back(), "maxlod 3");
}

TEST_F(ManagerFixture, AwakeAfterLoadAppliesTheChosenLevel)
{
    TargetsDouble targets;
    SetTextureSettingsInterface(&targets);
    PreferenceDouble store;
    store.values["TovraGraphicsQuality"] = 0;
    manager->Reset();
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"aniso 0", "limit 1 reload"}));
}

TEST_F(ManagerFixture, ShadowDistanceOfTheCurrentLevel)
{
    manager->Reset();
    manager->SetShadowDistance(-5.0f);
    EXPECT_EQ(manager->GetShadowDistance(), 0.0f);
    manager->SetShadowDistance(33.0f);
    EXPECT_EQ(manager->GetLevels()[5].shadowDistance, 33.0f);
    EXPECT_EQ(manager->GetLevels()[4].shadowDistance, 70.0f);
}

TEST_F(ManagerFixture, SwappedReadReversesEveryNumber)
{
    Bytes stored;
    stored.bigEndian = true;
    stored.Int(1);
    stored.Int(2);
    for (const char* name : {"Low", "High"})
    {
        stored.String(name);
        stored.Ints({1, 2, 3, 1, 4});
        for (float value : {25.0f, 2.0f, 0.5f, 0.1f, 0.2f, 0.3f})
            stored.Float(value);
        stored.Ints({4, 1, 2, 8});
        stored.Bools({true, true, false, true});
        stored.Int(1);
        stored.Float(0.75f);
        stored.Ints({6, 300, 5, 32});
    }
    stored.Int(3);
    EXPECT_EQ((Read<QualitySettings, SwappedBinaryReadTransfer>(stored.data, *manager, "QualitySettings")),
              stored.data.size());
    ASSERT_EQ(manager->GetLevels().size(), 2u);
    const QualitySetting& high = manager->GetLevels()[1];
    EXPECT_EQ(high.name, "High");
    EXPECT_EQ(high.shadowCascades, 4);
    EXPECT_EQ(high.shadowDistance, 25.0f);
    EXPECT_EQ(high.shadowCascade4Split.z, 0.3f);
    EXPECT_EQ(high.antiAliasing, 8);
    EXPECT_TRUE(high.billboardsFaceCameraPosition);
    EXPECT_FALSE(high.realtimeReflectionProbes);
    EXPECT_EQ(high.lodBias, 0.75f);
    EXPECT_EQ(high.asyncUploadBufferSize, 32);
    EXPECT_EQ(manager->GetCurrentIndex(), 1);
    EXPECT_EQ(manager->GetStrippedMaximumLODLevel(), 3);
}

TEST_F(ManagerFixture, CurrentLayoutReadsBackUnderItsOwnTypeTree)
{
    manager->Reset();
    manager->SetStrippedMaximumLODLevel(4);
    Levels()[2].name = "Middle";
    Levels()[2].vSyncCount = 2;
    QualitySettings* copy = NewObjectWithLabel<QualitySettings>(kMemBaseObject, kMemBaseObject);
    ReadUnderStoredLayout(*manager, *copy, "QualitySettings");
    EXPECT_EQ(Write(*copy, "QualitySettings"), Write(*manager, "QualitySettings"));
    DeleteObjectWithLabel(copy, kMemBaseObject);
}
