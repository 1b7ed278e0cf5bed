#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
double gNow = 0.0;
uint64_t ScriptedTicks()
{
    return uint64_t(std::llround(gNow * 1e9));
}
bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

// The manager reads the time manager's real time, which follows the platform layer's clock from
// the manager's start; tests move the clock by hand.
struct ScopedScriptedClock
{
    PlatformLayer layer = GetDefaultPlatformLayer();
    TimeManager* time = nullptr;
    ScopedScriptedClock()
    {
        gNow = 0.0;
        layer.GetTicks = &ScriptedTicks;
        layer.GetTimebase = &NanosecondTimebase;
        SetPlatformLayer(&layer);
        time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kTimeManager, time);
    }
    ~ScopedScriptedClock()
    {
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(time, kMemBaseObject);
        SetPlatformLayer(nullptr);
    }
};

float Tag(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const float kNegativeZero = -0.0f;
const float kAnimated = Tag(LODGroupRecord::kAnimatedCrossFadeTag);
const float kBothWays = Tag(LODGroupRecord::kAnimatedCrossFadeBothWaysTag);

// Three levels ending at 10, 20 and 40, culled beyond 40 unless told otherwise.
LODGroupRecord Group(float fade0 = 0, float fade1 = 0, float fade2 = 0, float cull = 40.0f)
{
    LODGroupRecord group{};
    group.fadeStartDistance = 2.0f;
    group.cullDistance = cull;
    group.levelCount = 3;
    group.thresholds[0] = 10;
    group.thresholds[1] = 20;
    group.thresholds[2] = 40;
    group.fadeParameters[0] = fade0;
    group.fadeParameters[1] = fade1;
    group.fadeParameters[2] = fade2;
    return group;
}

const Camera* CameraAt(int i)
{
    static int cameras[4];
    return reinterpret_cast<const Camera*>(&cameras[i]);
}
} // namespace

TEST(LODSelection, Table)
{
    LODGroupRecord forced = Group();
    forced.forcedMask = 0x5;
    struct Case
    {
        const char* name;
        LODGroupRecord group;
        float metric;
        int start;
        float step;
        uint8_t maskIn;
        float fadeIn;
        uint8_t mask;
        float fade;
    };
    const Case cases[] = {
        {"forced mask wins", forced, 100, 0, 0.25f, 2, 0.5f, 0x5, 0},
        {"finest level", Group(), 5, 0, 0, 0, 0, 0x1, 0},
        {"second level", Group(), 15, 0, 0, 0, 0, 0x2, 0},
        {"on a threshold is the next level", Group(), 10, 0, 0, 0, 0, 0x2, 0},
        {"beyond the cull distance", Group(), 45, 0, 0, 0x4, 0, 0, 0},
        {"beyond every threshold", Group(0, 0, 0, 100), 50, 0, 0, 0x4, 0, 0, 0},
        {"maximum level skips finer levels", Group(), 5, 1, 0, 0, 0, 0x2, 0},
        {"maximum level past the last level culls", Group(), 5, 3, 0, 0x1, 0, 0, 0},
        {"inside a fade band", Group(4), 7, 0, 0, 0, 0, 0x3, 0.75f},
        {"before the fade band", Group(4), 5, 0, 0, 0, 0, 0x1, 0},
        {"percentage fade of a later level", Group(0, kNegativeZero), 15, 0, 0, 0, 0, 0x2, 0.5f},
        {"percentage fade of level 0 from its start", Group(kNegativeZero), 6, 0, 0, 0, 0, 0x1, 0.5f},
        {"cross-fade from the coarser level starts", Group(0, kAnimated), 15, 0, 0.25f, 0x4, 0.9f, 0x6, 0},
        {"cross-fade from the coarser level runs", Group(0, kAnimated), 15, 0, 0.25f, 0x6, 0.5f, 0x6, 0.75f},
        {"cross-fade from the coarser level ends", Group(0, kAnimated), 15, 0, 0.25f, 0x6, 0.8f, 0x2, 0},
        {"one-way tag ignores the finer level", Group(0, kAnimated), 15, 0, 0.25f, 0x1, 0, 0x2, 0},
        {"both ways: from the finer level starts", Group(0, kBothWays), 15, 0, 0.25f, 0x1, 0, 0x3, 1.0f},
        {"both ways: from the finer level runs", Group(0, kBothWays), 15, 0, 0.25f, 0x3, 0.5f, 0x3, 0.25f},
        {"both ways: from the finer level ends", Group(0, kBothWays), 15, 0, 0.25f, 0x3, 0.2f, 0x2, 0},
        {"both ways: from the coarser level", Group(0, kBothWays), 15, 0, 0.25f, 0x4, 0, 0x6, 0},
        {"no time step: no animation", Group(0, kBothWays), 15, 0, 0, 0x1, 0, 0x2, 0},
        {"culled with animation: fade-out starts", Group(0, 0, kAnimated), 45, 0, 0.25f, 0x4, 0, 0xC, 1.0f},
        {"culled with animation: fade-out runs", Group(0, 0, kAnimated), 45, 0, 0.25f, 0xC, 0.5f, 0xC, 0.25f},
        {"culled with animation: fade-out ends", Group(0, 0, kAnimated), 45, 0, 0.25f, 0xC, 0.1f, 0x8, 0},
        {"culled with animation from another level", Group(0, 0, kAnimated), 45, 0, 0.25f, 0x1, 0, 0x8, 0},
        {"culled with animation and no time step", Group(0, 0, kBothWays), 45, 0, 0, 0x4, 0, 0x8, 0},
    };
    for (const Case& c : cases)
    {
        uint8_t mask = c.maskIn;
        float fade = c.fadeIn;
        SelectLODGroupLevel(c.group, c.metric, c.start, 1u << std::min(c.start, 7), c.step, mask, fade);
        EXPECT_EQ(mask, c.mask) << c.name;
        EXPECT_FLOAT_EQ(fade, c.fade) << c.name;
    }
}

TEST(LODSelection, EightLevelsCannotFadeOutAndAreCulledAtOnce)
{
    LODGroupRecord group{};
    group.levelCount = 8;
    group.cullDistance = 10;
    for (int i = 0; i < 8; ++i)
        group.thresholds[i] = float(i + 1);
    group.fadeParameters[7] = kAnimated;
    uint8_t mask = 0x80;
    float fade = 0;
    SelectLODGroupLevel(group, 50, 0, 1, 0.25f, mask, fade);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(fade, 0.0f);
}

TEST(LODGroupManagerTest, WithoutGroupsEveryCameraGetsTheReservedEntry)
{
    ScopedScriptedClock clock;
    LODGroupManager manager;
    const LODGroupManager::CameraLODData data = manager.GetCameraLODData(LODCameraParameters(), CameraAt(0), 0.016f);
    ASSERT_EQ(data.count, 1u);
    EXPECT_EQ(data.masks[0], 0);
    EXPECT_EQ(data.fades[0], 0.0f);
    EXPECT_EQ(manager.GetCameraRecordCount(), 1u);
}

TEST(LODGroupManagerTest, MetricFollowsTheCameraBiasAndMaximumLevel)
{
    ScopedScriptedClock clock;
    LODGroupManager manager;
    LODGroupRecord group = Group();
    group.referencePoint = Vector3f(0, 0, 4);
    manager.GetGroups().push_back(group);

    // 90 degrees: tan 45 = 1, so the metric is twice the distance over the bias.
    LODCameraParameters camera;
    camera.fieldOfView = 90.0f;
    struct Case
    {
        const char* name;
        float bias;
        int maximumLevel;
        bool orthographic;
        uint8_t mask;
    };
    const Case cases[] = {
        {"distance 4 is metric 8", 1.0f, 0, false, 0x1},
        {"a bias of 0.5 doubles it", 0.5f, 0, false, 0x2},
        {"a bias of 4 quarters it", 4.0f, 0, false, 0x1},
        {"maximum level 2", 1.0f, 2, false, 0x4},
        {"orthographic size 6 is metric 12 at any distance", 1.0f, 0, true, 0x2},
    };
    for (const Case& c : cases)
    {
        manager.SetLODBias(c.bias);
        manager.SetMaximumLODLevel(c.maximumLevel);
        camera.orthographic = c.orthographic;
        camera.orthographicSize = 6.0f;
        gNow += 0.01;
        const LODGroupManager::CameraLODData data = manager.GetCameraLODData(camera, CameraAt(0), 0.0f);
        ASSERT_EQ(data.count, 2u);
        EXPECT_EQ(data.masks[1], c.mask) << c.name;
    }
}

TEST(LODGroupManagerTest, ResultsAreReusedWithinAMillisecondAndRecordsExpire)
{
    ScopedScriptedClock clock;
    LODGroupManager manager;
    LODGroupRecord group = Group();
    manager.GetGroups().push_back(group);
    LODCameraParameters nearCamera, farCamera;
    nearCamera.fieldOfView = farCamera.fieldOfView = 90.0f;
    farCamera.position = Vector3f(0, 0, 8); // metric 16

    gNow = 1.0;
    EXPECT_EQ(manager.GetCameraLODData(nearCamera, CameraAt(0), 0.0f).masks[1], 0x1);
    gNow = 1.0009;
    EXPECT_EQ(manager.GetCameraLODData(farCamera, CameraAt(0), 0.0f).masks[1], 0x1) << "reused within 1 ms";
    EXPECT_EQ(manager.GetCameraLODData(farCamera, CameraAt(1), 0.0f).masks[1], 0x2) << "other cameras are apart";
    gNow = 1.0011;
    EXPECT_EQ(manager.GetCameraLODData(farCamera, CameraAt(0), 0.0f).masks[1], 0x2);

    gNow = 1.5;
    manager.ExpireCameras();
    EXPECT_EQ(manager.GetCameraRecordCount(), 2u) << "both computed within 0.5 s";
    gNow = 1.50105;
    manager.ExpireCameras();
    EXPECT_EQ(manager.GetCameraRecordCount(), 1u) << "camera 1 last computed at 1.0009";
    gNow = 1.6;
    manager.RemoveCamera(CameraAt(0));
    EXPECT_EQ(manager.GetCameraRecordCount(), 0u);
}

TEST(LODGroupManagerTest, AnimatedCrossFadeRunsOverFramesAndRestartsAfterExpiry)
{
    ScopedScriptedClock clock;
    LODGroupManager manager;
    manager.GetGroups().push_back(Group(0, kAnimated));
    LODCameraParameters camera;
    camera.fieldOfView = 90.0f;

    auto frame = [&](float z, double now) {
        gNow = now;
        camera.position = Vector3f(0, 0, z);
        const LODGroupManager::CameraLODData data = manager.GetCameraLODData(camera, CameraAt(2), 0.125f);
        return std::make_pair(int(data.masks[1]), data.fades[1]);
    };
    // Level 2 alone, then the camera comes close enough for level 1: the fade from the coarser
    // level runs at 0.125 / 0.5 per frame.
    EXPECT_EQ(frame(15, 0.1), std::make_pair(0x4, 0.0f));
    EXPECT_EQ(frame(7.5f, 0.2), std::make_pair(0x6, 0.0f));
    EXPECT_EQ(frame(7.5f, 0.3), std::make_pair(0x6, 0.25f));
    EXPECT_EQ(frame(7.5f, 0.4), std::make_pair(0x6, 0.5f));
    EXPECT_EQ(frame(7.5f, 0.5), std::make_pair(0x6, 0.75f));
    EXPECT_EQ(frame(7.5f, 0.6), std::make_pair(0x2, 0.0f));

    // Unseen for longer than the cross-fade time: a fresh record starts with no level shown and
    // shows level 1 at once.
    frame(15, 0.7);
    gNow = 1.3;
    manager.ExpireCameras();
    EXPECT_EQ(manager.GetCameraRecordCount(), 0u);
    EXPECT_EQ(frame(7.5f, 1.3), std::make_pair(0x2, 0.0f));
}

TEST(LODGroupManagerTest, StartUpCreatesTheManagerThatQualitySettingsFeed)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetLODManager(), manager);
    EXPECT_EQ(manager->GetIndex(), 0u) << "the first manager is entry 0 of culling's list";
    EXPECT_EQ(manager->GetCrossFadeTime(), 0.5f);
    GetLODManager()->SetLODBias(2.5f);
    GetLODManager()->SetMaximumLODLevel(3);
    EXPECT_EQ(manager->GetLODBias(), 2.5f);
    EXPECT_EQ(manager->GetMaximumLODLevel(), 3);
    manager->SetLODBias(1.0f);
    manager->SetMaximumLODLevel(0);

    LODGroupManager second;
    EXPECT_EQ(second.GetIndex(), 1u);
}
