#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Kits/OcclusionKit/OcclusionKit.h"
#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

using namespace OcclusionKit;

namespace
{
struct TomeDeleter
{
    void operator()(Tome* tome) const { ReleaseTome(tome); }
};
using TomePtr = std::unique_ptr<Tome, TomeDeleter>;

TomePtr LoadBytes(const std::vector<uint8_t>& bytes)
{
    MemInputStream stream(bytes.data(), bytes.size());
    return TomePtr(LoadTome(stream));
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// Everything a visibility needs, in plain memory.
struct KitVisibility
{
    std::vector<int32_t> objects, clusters;
    IndexListRecord objectList{}, clusterList{};
    std::unique_ptr<OcclusionBuffer> buffer = std::make_unique<OcclusionBuffer>();
    Visibility visibility{};

    explicit KitVisibility(const Tome& tome)
        : objects(tome.objects.size()), clusters(tome.clusters.size())
    {
        objectList = {objects.data(), int32_t(objects.size()), 0};
        clusterList = {clusters.data(), int32_t(clusters.size()), 0};
        visibility.objects = &objectList;
        visibility.clusters = &clusterList;
        visibility.buffer = buffer.get();
    }
    std::vector<int32_t> VisibleObjects() const
    {
        return {objects.begin(), objects.begin() + objectList.Usable()};
    }
    std::vector<int32_t> VisibleClusters() const
    {
        return {clusters.begin(), clusters.begin() + clusterList.Usable()};
    }
};

struct KitQuery
{
    std::vector<uint8_t> memory = std::vector<uint8_t>(kQuerySize);
    Query* query;
    KitQuery(const Tome& tome, const uint32_t* portals) : query(CreateQuery(memory.data(), memory.size(), tome, portals, 0)) {}
    ~KitQuery() { DestroyQuery(query); }
};

Camera SampleCamera(float z = 1.0f)
{
    float m[16];
    OcclusionDataWriter::SampleCameraMatrix(m);
    // Moving the eye: w = z - eyeZ and the depth offset follow it.
    m[15] = -z;
    m[14] = m[10] * -z - 2.0f * 100.0f * 0.5f / 99.5f;
    const float position[3] = {0, 0, z};
    Camera camera;
    EXPECT_TRUE(SetupCamera(camera, m, position, nullptr, 0, false, false));
    return camera;
}
} // namespace

TEST(OcclusionKitLoad, SampleCorridorLoadsWithItsRecords)
{
    const std::vector<uint8_t> bytes = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
    TomePtr tome = LoadBytes(bytes);
    ASSERT_TRUE(tome->IsUsable());
    EXPECT_EQ(tome->byteSize, bytes.size());
    EXPECT_EQ(tome->objects.size(), 6u);
    EXPECT_EQ(tome->clusters.size(), 3u);
    ASSERT_EQ(tome->portals.size(), 2u);
    EXPECT_EQ(tome->portals[1].clusters[0], 1);
    EXPECT_EQ(tome->portals[1].clusters[1], 2);
    EXPECT_EQ(tome->objects[3].flags, kObjectOccluder);
    EXPECT_EQ(tome->objects[5].userID, -1);
    EXPECT_FLOAT_EQ(tome->objects[3].bounds.max[2], 12.5f);
}

TEST(OcclusionKitLoad, DamagedOrForeignDataIsRefusedAndHoldsNothing)
{
    const std::vector<uint8_t> good = OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor());
    const size_t objects = kHeaderSize, clusters = objects + 6 * kObjectRecordSize,
                 portals = clusters + 3 * kClusterRecordSize;
    const uint32_t nan = 0x7FC00000;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        LoadStatus expected;
    };
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        PutWord(b, offset, value);
        return b;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 4);
    std::vector<uint8_t> oddLength = good;
    oddLength.push_back(0);
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 20);
    const Case cases[] = {
        {"wrong magic", patched(0, 0x12345678), LoadStatus::kWrongFormat},
        {"short header", shortHeader, LoadStatus::kWrongFormat},
        {"other version", OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor(), 2), LoadStatus::kOtherVersion},
        {"length not a multiple of four", oddLength, LoadStatus::kBadAlignment},
        {"truncated record", truncated, LoadStatus::kDamaged},
        {"huge object count", patched(8, 0xFFFFFFFF), LoadStatus::kDamaged},
        {"huge cluster count", patched(12, 0x80000000), LoadStatus::kDamaged},
        {"reserved word set", patched(28, 1), LoadStatus::kDamaged},
        {"object cluster equal to the count", patched(objects + 4, 3), LoadStatus::kDamaged},
        {"object user id below -1", patched(objects, 0xFFFFFFFE), LoadStatus::kDamaged},
        {"portal cluster equal to the count", patched(portals + 8, 3), LoadStatus::kDamaged},
        {"portal cluster negative", patched(portals + 4, 0xFFFFFFFF), LoadStatus::kDamaged},
        {"not-a-number box", patched(clusters, nan), LoadStatus::kDamaged},
        {"box min above max", patched(objects + 12, 0x42C80000 /* 100 */), LoadStatus::kDamaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TomePtr tome = LoadBytes(c.bytes);
        ASSERT_NE(tome, nullptr);
        EXPECT_EQ(tome->status, c.expected);
        EXPECT_FALSE(tome->IsUsable());
        EXPECT_EQ(tome->byteSize, 0u);
        EXPECT_TRUE(tome->objects.empty() && tome->clusters.empty() && tome->portals.empty());
    }
}

TEST(OcclusionKitQuery, CorridorThroughPortalsAndBehindTheWall)
{
    TomePtr tome = LoadBytes(OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor()));
    ASSERT_TRUE(tome->IsUsable());
    const uint32_t allOpen = 3, firstClosed = 2;
    struct Case
    {
        const char* name;
        const uint32_t* portals;
        uint32_t flags;
        std::vector<int32_t> clusters, objects;
    };
    const Case cases[] = {
        // Without the buffer every room is reached; object 5 lies behind the camera.
        {"no occlusion buffer", &allOpen, 0, {0, 1, 2}, {0, 1, 2, 3, 4}},
        // The wall hides object 4 and the far portal, so room 2 and its object drop out.
        {"wall drawn", &allOpen, kQueryWriteOcclusionBuffer, {0, 1}, {0, 1, 3}},
        {"first portal closed", &firstClosed, 0, {0}, {0}},
        {"no portal states means open", nullptr, 0, {0, 1, 2}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KitQuery q(*tome, c.portals);
        KitVisibility v(*tome);
        EXPECT_EQ(QueryPortalVisibility(*q.query, SampleCamera(), v.visibility, c.flags), kResultOk);
        EXPECT_EQ(v.VisibleClusters(), c.clusters);
        EXPECT_EQ(v.VisibleObjects(), c.objects);
    }
}

TEST(OcclusionKitQuery, CameraOutsideEveryClusterSeesTheClustersInItsFrustum)
{
    TomePtr tome = LoadBytes(OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor()));
    KitQuery q(*tome, nullptr);
    KitVisibility v(*tome);
    EXPECT_EQ(QueryPortalVisibility(*q.query, SampleCamera(-30.0f), v.visibility, 0), kResultOutsideClusters);
    EXPECT_EQ(v.VisibleClusters(), (std::vector<int32_t>{0, 1, 2}));
    // Object 5 (z -20..-19) is now in front of the camera too.
    EXPECT_EQ(v.VisibleObjects(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(OcclusionKitQuery, BoxTestAgainstTheBuffer)
{
    TomePtr tome = LoadBytes(OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor()));
    KitQuery q(*tome, nullptr);
    KitVisibility v(*tome);
    QueryPortalVisibility(*q.query, SampleCamera(), v.visibility, kQueryWriteOcclusionBuffer);
    struct Case
    {
        const char* name;
        float center[3], extent[3];
        bool visible;
    };
    const Case cases[] = {
        {"in front of the wall", {0, 0, 8}, {0.5f, 0.5f, 0.5f}, true},
        {"behind the wall", {0, 0, 30}, {0.5f, 0.5f, 0.5f}, false},
        // Wide enough to stick out past the wall's edge on screen.
        {"behind but wider than the wall", {0, 0, 30}, {40, 0.5f, 0.5f}, true},
        {"straddling the camera plane", {0, 0, 1}, {1, 1, 1}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestBox(*v.buffer, c.center, c.extent), c.visible);
    }
    OcclusionBuffer empty;
    ClearBuffer(empty);
    const float center[3] = {0, 0, 30}, extent[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(TestBox(empty, center, extent));
    // Merging keeps the nearer depth of every cell.
    MergeBuffer(empty, *v.buffer);
    EXPECT_FALSE(TestBox(empty, center, extent));
}

TEST(OcclusionKitQuery, ShadowCastersReachVisibleClustersAlongTheLight)
{
    TomePtr tome = LoadBytes(OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor()));
    KitQuery q(*tome, nullptr);
    KitVisibility v(*tome);
    QueryPortalVisibility(*q.query, SampleCamera(), v.visibility, kQueryWriteOcclusionBuffer);
    ASSERT_EQ(v.VisibleClusters(), (std::vector<int32_t>{0, 1}));
    // Box 0 sits in hidden room 2, box 1 beyond the corridor's end.
    const float boxes[] = {-1, -1, 25, 1, 1, 26, -1, -1, 40, 1, 1, 41};
    int32_t out[2];
    const float towardsFar[3] = {0, 0, 1}, towardsNear[3] = {0, 0, -1};
    EXPECT_EQ(QueryShadowCasters(*q.query, v.visibility, towardsFar, boxes, 2, out), 0);
    ASSERT_EQ(QueryShadowCasters(*q.query, v.visibility, towardsNear, boxes, 2, out), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST(OcclusionKitQuery, ClusterFilterKeepsOrderAndUnknownIndices)
{
    TomePtr tome = LoadBytes(OcclusionDataWriter::Write(OcclusionDataWriter::SampleCorridor()));
    KitQuery q(*tome, nullptr);
    int32_t visibleClusters[] = {0};
    const IndexListRecord clusters{visibleClusters, 1, 1};
    int32_t indices[] = {5, 1, 0, 99, 2, 4};
    const int kept = FilterByClusters(*q.query, clusters, indices, 6);
    // 5 has no cluster, 99 is no static object of the data: both stay.
    EXPECT_EQ(std::vector<int32_t>(indices, indices + kept), (std::vector<int32_t>{5, 0, 99}));
}
