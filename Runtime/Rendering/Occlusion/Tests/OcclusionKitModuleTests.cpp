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

// The sample corridor loaded through the module, with a camera job looking down it from z = 1.
class OcclusionModuleCorridor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bytes = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
        data = module.LoadOcclusionData(bytes.data(), bytes.size());
        ASSERT_NE(data, nullptr);
        OcclusionDataWriter::SampleCameraMatrix(matrix.GetPtr());
        job.data = data;
        job.camera.cullingMatrix = &matrix;
        job.camera.position = &position;
    }
    void TearDown() override { module.UnloadOcclusionData(data); }

    std::vector<int> Visible(OcclusionKitVisibility* v)
    {
        int count = 0;
        const int* objects = module.GetVisibleObjects(v, count);
        return std::vector<int>(objects, objects + count);
    }
    std::vector<int> VisibleClusters(OcclusionKitVisibility* v)
    {
        int count = 0;
        const int* clusters = module.GetVisibleClusters(v, count);
        return std::vector<int>(clusters, clusters + count);
    }

    OcclusionKitModule module;
    std::vector<uint8_t> bytes;
    OcclusionKitTome* data = nullptr;
    Matrix4x4f matrix;
    Vector3f position{0, 0, 1};
    OcclusionCullingJob job;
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

TEST_F(OcclusionModuleCorridor, PortalStates)
{
    unsigned bits = 0;
    {
        LogEntryCapture log;
        EXPECT_EQ(module.SetPortalState(data, &bits, 2, true), nullptr); // equal to the portal count
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, "Invalid portal index");
        EXPECT_EQ(log.entries()[0].mode, 1);
        EXPECT_EQ(bits, 0u);
    }
    EXPECT_EQ(module.SetPortalState(nullptr, &bits, 0, true), nullptr);
    EXPECT_EQ(module.SetPortalState(data, &bits, 1, true), &bits);
    EXPECT_EQ(bits, 2u);
    module.SetPortalState(data, &bits, 0, true);
    module.SetPortalState(data, &bits, 1, false);
    EXPECT_EQ(bits, 1u);

    // Scene list: entry 0 is no portal, entry 1 is the closed portal of user id 1; user id 0 is entry 0.
    OcclusionPortalEntry closed;
    closed.open = false;
    OcclusionPortalEntry* scene[] = {nullptr, &closed};
    unsigned* built = module.BuildPortalStates(data, scene, 2);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(*built, 0u);
    EXPECT_EQ(closed.portalIndex, 1);
    TOVRA_FREE(kMemPVS, built);

    OcclusionPortalEntry open;
    OcclusionPortalEntry* both[] = {&open, &closed};
    built = module.BuildPortalStates(data, both, 2);
    EXPECT_EQ(*built, 1u);
    EXPECT_EQ(open.portalIndex, 0);
    TOVRA_FREE(kMemPVS, built);
    EXPECT_EQ(module.BuildPortalStates(data, both, 0), nullptr);
}

TEST_F(OcclusionModuleCorridor, PortalQueryCullsAgainstTheFixture)
{
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr, kMemCulling);
    ASSERT_TRUE(module.QueryPortalVisibility(v, job, 0));
    EXPECT_EQ(VisibleClusters(v), (std::vector<int>{0, 1}));
    EXPECT_EQ(Visible(v), (std::vector<int>{0, 1, 3}));

    // A camera outside every room gets an answer the caller must not cull with.
    Vector3f outside(0, 0, -30);
    OcclusionCullingJob outsideJob = job;
    outsideJob.camera.position = &outside;
    EXPECT_FALSE(module.QueryPortalVisibility(v, outsideJob, 0));

    // With the near portal closed only room 0 remains.
    unsigned states = 2;
    OcclusionCullingJob closedJob = job;
    closedJob.portalStates = &states;
    ASSERT_TRUE(module.QueryPortalVisibility(v, closedJob, 0));
    EXPECT_EQ(Visible(v), (std::vector<int>{0}));
    module.DestroyVisibility(v, true, kMemCulling);
}

TEST_F(OcclusionModuleCorridor, BoundsAgainstTheOcclusionBuffer)
{
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr, kMemCulling);
    ASSERT_TRUE(module.QueryPortalVisibility(v, job, 0));
    const OcclusionKitBuffer* buffer = module.GetOcclusionBuffer(v);
    ASSERT_NE(buffer, nullptr);
    const AABB bounds[] = {AABB(Vector3f(0, 0, 30), Vector3f(0.5f, 0.5f, 0.5f)),   // behind the wall
                           AABB(Vector3f(0, 0, 6), Vector3f(0.5f, 0.5f, 0.5f)),    // in front of it
                           AABB(Vector3f(0, 0, 40), Vector3f(0.5f, 0.5f, 0.5f)),   // behind the wall
                           AABB(Vector3f(0, 0, 7), Vector3f(0.5f, 0.5f, 0.5f))};   // in front of it
    int indices[] = {3, 2, 1, 0};
    IndexList list(indices, 4, 4);
    module.CullBounds(bounds, buffer, list);
    EXPECT_EQ(std::vector<int>(indices, indices + list.size), (std::vector<int>{3, 1}));

    struct Case
    {
        bool clear;
        unsigned char expected[4];
    };
    const Case cases[] = {{true, {0x01, 0x81, 0x01, 0x81}}, {false, {0x81, 0x81, 0x81, 0x81}}};
    for (const Case& c : cases)
    {
        unsigned char flags[4] = {0x81, 0x01, 0x81, 0x01};
        module.CullBoundsToMask(bounds, buffer, 0, 4, flags, 128, c.clear);
        EXPECT_EQ(std::vector<unsigned char>(flags, flags + 4), std::vector<unsigned char>(c.expected, c.expected + 4))
            << "clear " << c.clear;
    }
    module.DestroyVisibility(v, true, kMemCulling);
}

TEST_F(OcclusionModuleCorridor, SceneNodesKeepClusterTestedSurvivorsFirst)
{
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr, kMemCulling);
    ASSERT_TRUE(module.QueryPortalVisibility(v, job, 0));
    // Nodes 0-5 are the static objects in data order; 6 and 7 are dynamic.
    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 4.5f), 1), Sphere(Vector3f(0, 0, 10.75f), 0.5f),
                              Sphere(Vector3f(0, 0, 25.5f), 1), Sphere(Vector3f(0, 0, 12.25f), 1),
                              Sphere(Vector3f(0, 0, 16.5f), 1),  Sphere(Vector3f(0, 0, -19.5f), 1),
                              Sphere(Vector3f(0, 0, 8), 0.5f),   Sphere(Vector3f(0, 0, 35), 0.5f)};
    const unsigned char clusterTest[] = {1, 1, 1, 1, 1, 1, 0, 0};
    job.visibility = v;
    job.nodeSpheres = spheres;
    job.nodeClusterTest = clusterTest;
    // Node 6 (dynamic, in front of the wall) comes first in the range but goes behind the
    // cluster-tested survivors; 7 and 4 are behind the wall, 2 is in the hidden room.
    int indices[] = {6, 0, 7, 4, 2, 1, 3};
    IndexList range(indices, 7, 7);
    module.CullSceneNodes(job, range);
    EXPECT_EQ(std::vector<int>(indices, indices + range.size), (std::vector<int>{0, 1, 3, 6}));

    job.visibility = nullptr;
    int untouched[] = {7, 2};
    IndexList same(untouched, 2, 2);
    module.CullSceneNodes(job, same);
    EXPECT_EQ(same.size, 2);
    module.DestroyVisibility(v, true, kMemCulling);
}

TEST_F(OcclusionModuleCorridor, NodeBoundsByGroupOrByTheKitsObjectQuery)
{
    Plane planes[6];
    job.camera.planes = planes;
    job.camera.planeCount = 6;
    const AABB group1[] = {AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 50), Vector3f(1, 1, 1)),
                           AABB(Vector3f(500, 0, 5), Vector3f(1, 1, 1))};
    const AABB* groups[] = {nullptr, group1};
    const int counts[] = {0, 3};
    job.groupBounds = groups;
    job.groupBoundsCount = counts;
    job.groupCount = 2;
    int out[8];
    IndexList list(out, 0, 8);
    EXPECT_EQ(module.CullNodeBounds(job, list, 1), 1);
    EXPECT_EQ(out[0], 1);
    // Group 0: the static objects in the frustum (object 5 lies behind the camera).
    EXPECT_EQ(module.CullNodeBounds(job, list, 0), 5);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(module.CullNodeBounds(job, list, 7), 0);
}

TEST_F(OcclusionModuleCorridor, CombiningVisibilities)
{
    OcclusionKitVisibility* near = module.CreateVisibility(data, nullptr, kMemCulling);
    OcclusionKitVisibility* closed = module.CreateVisibility(data, nullptr, kMemCulling);
    ASSERT_TRUE(module.QueryPortalVisibility(near, job, 0));
    unsigned states = 2;
    OcclusionCullingJob closedJob = job;
    closedJob.portalStates = &states;
    ASSERT_TRUE(module.QueryPortalVisibility(closed, closedJob, 0));

    int objects[6] = {-7, -7, -7, -7, -7, -7};
    OcclusionKitVisibility* output = module.CreateVisibility(data, objects, kMemCulling);
    OcclusionCombinedVisibility combined{objects, 0, 6, output};
    OcclusionKitVisibility* single[] = {near};
    module.CombineVisibilities(combined, data, single, 1);
    EXPECT_EQ(combined.count, 3);
    EXPECT_EQ(objects[0], -7); // only the count changes

    // Object 0 is in both; the union keeps it once, the cluster union lands in the first.
    Vector3f far(0, 0, 25);
    OcclusionCullingJob farJob = job;
    farJob.camera.position = &far;
    OcclusionDataWriter::SampleCameraMatrix(matrix.GetPtr());
    matrix.GetPtr()[15] = -25.0f;
    matrix.GetPtr()[14] = matrix.GetPtr()[10] * -25.0f - 2.0f * 100.0f * 0.5f / 99.5f;
    ASSERT_TRUE(module.QueryPortalVisibility(closed, farJob, 0));
    EXPECT_EQ(Visible(closed), (std::vector<int>{2}));
    OcclusionKitVisibility* two[] = {near, closed};
    module.CombineVisibilities(combined, data, two, 2);
    EXPECT_EQ(std::vector<int>(objects, objects + combined.count), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(Visible(output), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(VisibleClusters(near), (std::vector<int>{0, 1, 2}));

    for (OcclusionKitVisibility* v : {near, closed})
        module.DestroyVisibility(v, true, kMemCulling);
    module.DestroyVisibility(output, false, kMemCulling); // its object array is ours
}

TEST_F(OcclusionModuleCorridor, ShadowCastersAndContexts)
{
    OcclusionKitVisibility* v = module.CreateVisibility(data, nullptr, kMemCulling);
    ASSERT_TRUE(module.QueryPortalVisibility(v, job, 0));
    const Vector3f boxes[] = {Vector3f(-1, -1, 25), Vector3f(1, 1, 26)}; // in the hidden room
    int out[1] = {-1};
    EXPECT_EQ(module.QueryShadowCasters(out, v, job, Vector3f(0, 0, 1), boxes, 1), 0);
    EXPECT_EQ(module.QueryShadowCasters(out, v, job, Vector3f(0, 0, -1), boxes, 1), 1);
    EXPECT_EQ(out[0], 0);
    module.DestroyVisibility(v, true, kMemCulling);

    OcclusionKitCullingContext* context = module.CreateCullingContext();
    ASSERT_NE(context, nullptr);
    module.DestroyCullingContext(context);
    EXPECT_EQ(module.CreateVisibility(nullptr, nullptr, kMemCulling), nullptr);
    module.DestroyVisibility(nullptr, true, kMemCulling);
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
