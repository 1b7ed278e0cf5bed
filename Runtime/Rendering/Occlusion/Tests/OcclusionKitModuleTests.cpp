#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

namespace
{
const char kDeprecatedMessage[] =
    "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

// The sample corridor loaded through the module, with a camera looking down it from z = 1.
class OcclusionModuleCorridor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bytes = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
        data = module.LoadOcclusionData(bytes.data(), bytes.size());
        ASSERT_NE(data, nullptr);
        OcclusionDataWriter::SampleCameraMatrix(matrix.GetPtr());
        camera.cullingMatrix = &matrix;
        camera.position = position;
    }
    void TearDown() override { module.UnloadOcclusionData(data); }

    std::vector<int> Visible(OcclusionKitVisibility* v)
    {
        const int* objects = nullptr;
        const int count = module.GetVisibleObjects(v, &objects);
        return std::vector<int>(objects, objects + count);
    }
    std::vector<int> VisibleClusters(OcclusionKitVisibility* v) { return module.GetVisibleClusters(v); }

    OcclusionKitModule module;
    std::vector<uint8_t> bytes;
    const OcclusionKitTome* data = nullptr;
    Matrix4x4f matrix;
    float position[3] = {0, 0, 1};
    OcclusionQueryCamera camera{nullptr, nullptr, nullptr, 0};
};
} // namespace

TEST(OcclusionModuleLoad, EmptyInputGivesNullWithoutMessage)
{
    OcclusionKitModule module;
    LogEntryCapture log;
    const uint8_t byte = 0;
    EXPECT_EQ(module.LoadOcclusionData(nullptr, 0), nullptr);
    EXPECT_EQ(module.LoadOcclusionData(&byte, 0), nullptr);
    EXPECT_EQ(module.LoadOcclusionData(nullptr, 16), nullptr);
    EXPECT_TRUE(log.entries().empty());
    module.UnloadOcclusionData(nullptr);
    EXPECT_EQ(module.GetOcclusionDataSize(nullptr), 0u);
}

// Leaks would show under the sanitizer run of this program.
TEST(OcclusionModuleLoad, RefusedDataWarnsAndKeepsNothing)
{
    OcclusionKitModule module;
    const std::vector<uint8_t> otherVersion =
        OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor(), OcclusionKit::kVersion + 1);
    const std::string text = "not occlusion data at all....";
    std::vector<uint8_t> truncated = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
    truncated.resize(truncated.size() - 36);
    const std::vector<std::vector<uint8_t>> inputs = {otherVersion, std::vector<uint8_t>(text.begin(), text.end()),
                                                      truncated};
    for (const std::vector<uint8_t>& input : inputs)
    {
        LogEntryCapture log;
        EXPECT_EQ(module.LoadOcclusionData(input.data(), input.size()), nullptr);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, kDeprecatedMessage);
        EXPECT_EQ(log.entries()[0].mode, 0x200);
    }
}

TEST_F(OcclusionModuleCorridor, DataSizeObjectsAndUserIDs)
{
    EXPECT_EQ(module.GetOcclusionDataSize(data), bytes.size());
    EXPECT_EQ(module.GetStaticObjectCount(data), 6);
    EXPECT_EQ(module.GetStaticObjectUserID(data, 4), 4);
    EXPECT_EQ(module.GetStaticObjectUserID(data, 5), -1); // stored without one
    EXPECT_EQ(module.GetStaticObjectUserID(data, 6), -1);
    EXPECT_EQ(module.GetStaticObjectUserID(data, -1), -1);
}

TEST_F(OcclusionModuleCorridor, PortalStatesRefuseBadIndicesAndFollowTheScene)
{
    for (int bad : {2, -1}) // 2 equals the portal count
    {
        LogEntryCapture log;
        EXPECT_FALSE(module.SetPortalState(data, bad, false));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, "Invalid portal index");
        EXPECT_EQ(log.entries()[0].mode, 1);
    }
    EXPECT_FALSE(module.SetPortalState(nullptr, 0, false));
    // The refused calls closed nothing.
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr);
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    EXPECT_EQ(VisibleClusters(v), (std::vector<int>{0, 1}));

    // Scene list: entry 0 is no portal, entry 1 is the closed portal of user id 1; user id 0 is
    // entry 0 and stays open.
    OcclusionPortalEntry closed;
    closed.open = false;
    OcclusionPortalEntry* scene[] = {nullptr, &closed};
    module.ApplyScenePortals(data, scene, 2);
    EXPECT_EQ(closed.portalIndex, 1);
    OcclusionPortalEntry open;
    open.open = false;
    OcclusionPortalEntry* both[] = {&open, &closed};
    module.ApplyScenePortals(data, both, 2);
    EXPECT_EQ(open.portalIndex, 0);
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    EXPECT_EQ(Visible(v), (std::vector<int>{0}));
    EXPECT_TRUE(module.SetPortalState(data, 0, true));
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    EXPECT_EQ(Visible(v), (std::vector<int>{0, 1, 3}));
    module.DestroyVisibility(v, true);
}

TEST_F(OcclusionModuleCorridor, PortalQueryCullsAgainstTheFixture)
{
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr);
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    EXPECT_EQ(VisibleClusters(v), (std::vector<int>{0, 1}));
    EXPECT_EQ(Visible(v), (std::vector<int>{0, 1, 3}));

    // A camera outside every room, or one without a matrix, gets a failure: the caller must not
    // cull with the answer.
    const float outside[3] = {0, 0, -30};
    OcclusionQueryCamera outsideCamera = camera;
    outsideCamera.position = outside;
    EXPECT_TRUE(module.QueryPortalVisibility(data, v, outsideCamera, 0, 1));
    OcclusionQueryCamera noMatrix = camera;
    noMatrix.cullingMatrix = nullptr;
    EXPECT_TRUE(module.QueryPortalVisibility(data, v, noMatrix, 0, 1));
    EXPECT_TRUE(module.QueryPortalVisibility(nullptr, v, camera, 0, 1));

    // With the near portal closed only room 0 remains.
    ASSERT_TRUE(module.SetPortalState(data, 0, false));
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    EXPECT_EQ(Visible(v), (std::vector<int>{0}));
    module.DestroyVisibility(v, true);
}

TEST_F(OcclusionModuleCorridor, QuerySplitIntoPartsCombinesToTheWholeAnswer)
{
    int objects[6] = {-7, -7, -7, -7, -7, -7};
    OcclusionKitVisibility* parts[3] = {module.CreateVisibility(data, objects), module.CreateVisibility(data, nullptr),
                                        module.CreateVisibility(data, nullptr)};
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(module.QueryPortalVisibility(data, parts[i], camera, i, 3)) << i;
    EXPECT_TRUE(Visible(parts[1]).empty());
    module.CombineVisibilities(parts, 3);
    EXPECT_EQ(Visible(parts[0]), (std::vector<int>{0, 1, 3}));
    const int* indices = nullptr;
    EXPECT_EQ(module.GetVisibleObjects(parts[0], &indices), 3);
    EXPECT_EQ(indices, objects); // written into the caller's array
    // The merged buffer still hides what the wall covers.
    const AABB behindWall(Vector3f(0, 0, 30), Vector3f(0.5f, 0.5f, 0.5f));
    int index = 0, count = 1;
    module.CullBounds(parts[0], &behindWall, &index, count);
    EXPECT_EQ(count, 0);
    module.DestroyVisibility(parts[0], false);
    module.DestroyVisibility(parts[1], true);
    module.DestroyVisibility(parts[2], true);
}

TEST_F(OcclusionModuleCorridor, BoundsAgainstTheOcclusionBufferAndThePlanes)
{
    // One culling plane: x >= -10.
    const Plane planes[] = {Plane(Vector3f(1, 0, 0), 10.0f)};
    camera.planes = planes;
    camera.planeCount = 1;
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr);
    ASSERT_FALSE(module.QueryPortalVisibility(data, v, camera, 0, 1));
    const AABB bounds[] = {AABB(Vector3f(0, 0, 30), Vector3f(0.5f, 0.5f, 0.5f)),   // behind the wall
                           AABB(Vector3f(0, 0, 6), Vector3f(0.5f, 0.5f, 0.5f)),    // in front of it
                           AABB(Vector3f(0, 0, 40), Vector3f(0.5f, 0.5f, 0.5f)),   // behind the wall
                           AABB(Vector3f(0, 0, 7), Vector3f(0.5f, 0.5f, 0.5f)),    // in front of it
                           AABB(Vector3f(-20, 0, 6), Vector3f(0.5f, 0.5f, 0.5f))}; // outside the plane
    int indices[] = {4, 3, 2, 1, 0};
    int count = 5;
    module.CullBounds(v, bounds, indices, count);
    EXPECT_EQ(std::vector<int>(indices, indices + count), (std::vector<int>{3, 1}));

    // Spheres: nodes behind the wall or in the hidden room lose the bit, those in front keep it.
    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 4.5f), 1), Sphere(Vector3f(0, 0, 16.5f), 1),
                              Sphere(Vector3f(0, 0, 25.5f), 1), Sphere(Vector3f(0, 0, 8), 0.5f),
                              Sphere(Vector3f(-20, 0, 8), 0.5f)};
    struct Case
    {
        bool clear;
        unsigned char expected[5];
    };
    const Case cases[] = {{true, {0x81, 0x01, 0x01, 0x81, 0x01}}, {false, {0x81, 0x81, 0x81, 0x81, 0x81}}};
    for (const Case& c : cases)
    {
        unsigned char flags[5] = {0x01, 0x81, 0x81, 0x01, 0x81};
        module.CullSpheresToMask(v, spheres, 0, 5, flags, 128, c.clear);
        EXPECT_EQ(std::vector<unsigned char>(flags, flags + 5), std::vector<unsigned char>(c.expected, c.expected + 5))
            << "clear " << c.clear;
    }
    module.DestroyVisibility(v, true);
}

TEST_F(OcclusionModuleCorridor, CombiningVisibilities)
{
    int objects[6] = {-7, -7, -7, -7, -7, -7};
    OcclusionKitVisibility* near = module.CreateVisibility(data, objects);
    OcclusionKitVisibility* far = module.CreateVisibility(data, nullptr);
    ASSERT_FALSE(module.QueryPortalVisibility(data, near, camera, 0, 1));
    OcclusionKitVisibility* single[] = {near};
    module.CombineVisibilities(single, 1);
    EXPECT_EQ(Visible(near), (std::vector<int>{0, 1, 3}));

    // A camera in room 2 sees object 2 only; the union keeps each object once and the cluster
    // union lands in the first.
    const float farPosition[3] = {0, 0, 25};
    OcclusionQueryCamera farCamera = camera;
    farCamera.position = farPosition;
    Matrix4x4f farMatrix = matrix;
    farMatrix.GetPtr()[15] = -25.0f;
    farMatrix.GetPtr()[14] = farMatrix.GetPtr()[10] * -25.0f - 2.0f * 100.0f * 0.5f / 99.5f;
    farCamera.cullingMatrix = &farMatrix;
    ASSERT_FALSE(module.QueryPortalVisibility(data, far, farCamera, 0, 1));
    EXPECT_EQ(Visible(far), (std::vector<int>{2}));
    OcclusionKitVisibility* all[] = {near, far, near};
    module.CombineVisibilities(all, 3);
    EXPECT_EQ(std::vector<int>(objects, objects + 4), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(Visible(near), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(VisibleClusters(near), (std::vector<int>{0, 1, 2}));

    module.DestroyVisibility(far, true);
    module.DestroyVisibility(near, false); // its object array is ours
    EXPECT_EQ(module.CreateVisibility(nullptr, nullptr), nullptr);
    module.DestroyVisibility(nullptr, true);
}

TEST_F(OcclusionModuleCorridor, LightsReachingNoRoomAreDroppedAndCastersGoFirst)
{
    // 0 in room 0, 1 far outside the corridor, 2 in room 2 (caster), 3 outside but reaching room 0
    // (caster), 4 in room 1.
    const Sphere lights[] = {Sphere(Vector3f(0, 0, 5), 1), Sphere(Vector3f(50, 0, 5), 2),
                             Sphere(Vector3f(0, 0, 25), 1), Sphere(Vector3f(7, 0, 5), 3),
                             Sphere(Vector3f(0, 0, 15), 1)};
    const unsigned char castsShadows[] = {0, 1, 1, 1, 0};
    int indices[] = {0, 1, 2, 3, 4};
    int count = 5;
    module.CullLights(data, lights, castsShadows, indices, count);
    EXPECT_EQ(std::vector<int>(indices, indices + count), (std::vector<int>{2, 3, 0, 4}));

    int untouched[] = {1, 0};
    int two = 2;
    module.CullLights(nullptr, lights, castsShadows, untouched, two);
    EXPECT_EQ(two, 2);
}

TEST(OcclusionModuleLifecycle, StartUpInstallsAndShutDownClearsTheSlot)
{
    ASSERT_EQ(GetOcclusionKitModule(), nullptr);
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    RegisterOcclusionKitModule();
    RegisterOcclusionKitModule();
    const unsigned registered = callbacks.initialize.count;
    ASSERT_TRUE(callbacks.initialize.IsRegistered(&CreateOcclusionKitModule));
    EXPECT_EQ(callbacks.initialize.count, registered);
    callbacks.initialize.Invoke();
    IOcclusionKit* kit = GetOcclusionKitModule();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->LoadOcclusionData(nullptr, 0), nullptr);
    callbacks.shutdown.Invoke();
    EXPECT_EQ(GetOcclusionKitModule(), nullptr);
}
