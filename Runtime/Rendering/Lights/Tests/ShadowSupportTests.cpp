#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"
#include "Runtime/Rendering/Shadows/ObjectLightEntry.h"
#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
ShadowCullData FarPlaneAt(float distance)
{
    ShadowCullData data;
    // Looking along +z: the far shadow plane keeps z <= distance.
    data.shadowCullPlanes[ShadowCullData::kFarShadowPlane] = Plane(Vector3f(0, 0, -1), distance);
    return data;
}

ShadowCullData SphereAt(const Vector3f& center, float radius)
{
    ShadowCullData data;
    data.useSphereCulling = true;
    data.shadowCullCenter = center;
    data.shadowCullRadius = radius;
    data.shadowCullSquareRadius = radius * radius;
    return data;
}
} // namespace

TEST(ShadowReceiverVolume, FarPlaneAndSphereBoundaries)
{
    struct Case
    {
        const char* what;
        ShadowCullData data;
        AABB box;
        bool expect;
    };
    const Case cases[] = {
        {"ends exactly on the far plane", FarPlaneAt(50), AABB(Vector3f(0, 0, 51), Vector3f(1, 1, 1)), true},
        {"wholly beyond the far plane", FarPlaneAt(50), AABB(Vector3f(0, 0, 52), Vector3f(1, 1, 0.5f)),
         false},
        {"behind the camera, within the distance", FarPlaneAt(50),
         AABB(Vector3f(0, 0, -30), Vector3f(1, 1, 1)), true},
        {"centre inside the sphere", SphereAt(Vector3f(0, 0, 0), 5),
         AABB(Vector3f(4, 0, 0), Vector3f(0, 0, 0)), true},
        {"centre on the sphere, reaching inside", SphereAt(Vector3f(0, 0, 0), 5),
         AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), true},
        {"centre on the sphere, no extent", SphereAt(Vector3f(0, 0, 0), 5),
         AABB(Vector3f(5, 0, 0), Vector3f(0, 0, 0)), false},
        {"touching the sphere from outside", SphereAt(Vector3f(0, 0, 0), 5),
         AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), false},
        {"wholly outside the sphere", SphereAt(Vector3f(0, 0, 0), 5),
         AABB(Vector3f(9, 9, 0), Vector3f(1, 1, 1)), false},
        {"far plane ignored with the sphere", SphereAt(Vector3f(0, 0, 100), 5),
         AABB(Vector3f(0, 0, 100), Vector3f(1, 1, 1)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInShadowReceiverVolume(c.data, c.box), c.expect) << c.what;
}

TEST(ObjectLightList, GrowthDoublesFromOneAndInsertsIntoAFullArray)
{
    ObjectLightList list(kMemTempAlloc);
    EXPECT_EQ(list.capacity(), 0u);
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        ObjectLightEntry& entry = list.emplace_back_slot();
        entry = ObjectLightEntry{i, float(i)};
        capacities.push_back(list.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));

    ObjectLightList full(kMemTempAlloc);
    for (int i = 0; i < 4; ++i)
        full.push_back(ObjectLightEntry{i, 0.0f});
    ASSERT_EQ(full.capacity(), 4u);
    const ObjectLightEntry extra[3] = {{10, 1}, {11, 1}, {12, 1}};
    ObjectLightEntry* at = full.insert(full.begin() + 1, extra, extra + 3);
    EXPECT_EQ(at, full.begin() + 1);
    EXPECT_EQ(full.capacity(), 8u);
    std::vector<int> order;
    for (const ObjectLightEntry& e : full)
        order.push_back(e.lightIndex);
    EXPECT_EQ(order, (std::vector<int>{0, 10, 11, 12, 1, 2, 3}));

    // Growing past the larger of double and the new size.
    ObjectLightList small(kMemTempAlloc);
    small.push_back(ObjectLightEntry{0, 0});
    const ObjectLightEntry five[5] = {};
    small.insert(small.end(), five, five + 5);
    EXPECT_EQ(small.capacity(), 6u);

    // Borrowed storage moves into a block of the array's own on its first growth and is left as it was.
    ObjectLightEntry stack[2] = {{1, 0.5f}, {2, 0.25f}};
    ObjectLightList borrowed(kMemTempAlloc);
    borrowed.assign_external(stack, stack + 2);
    borrowed.reserve(2); // enough already: still borrowed
    EXPECT_FALSE(borrowed.owns_data());
    borrowed.emplace_back_slot() = ObjectLightEntry{3, 0.125f};
    EXPECT_TRUE(borrowed.owns_data());
    EXPECT_EQ(borrowed.capacity(), 4u);
    EXPECT_EQ(borrowed[1].lightIndex, 2);
    borrowed[0].lightIndex = 9;
    EXPECT_EQ(stack[0].lightIndex, 1);
}

TEST(CameraShadowMapCache, KeepsTheFirstInsertAndReleasesEachMapOnce)
{
    const bool ownPool = GetRenderBufferManager() == nullptr;
    if (ownPool) InitializeRenderBufferManager();
    RenderBufferManager& pool = *GetRenderBufferManager();
    const size_t freeBefore = pool.GetFreeBuffers().size();
    CameraShadowMapCache* cache = CameraShadowMapCache::Create();
    cache->Clear(); // empty: nothing released
    EXPECT_EQ(pool.GetFreeBuffers().size(), freeBefore);

    RenderTexture* const mapA = pool.GetTempBuffer(16, 16, 0, 0, kTempBufferFromScript, 0, 1);
    RenderTexture* const mapB = pool.GetTempBuffer(32, 32, 0, 0, kTempBufferFromScript, 0, 1);
    ASSERT_NE(mapA, nullptr);
    ASSERT_NE(mapB, nullptr);
    CachedShadowMap first;
    first.shadowMap = mapA;
    first.cascadeCount = 2;
    CachedShadowMap second;
    second.shadowMap = mapB;
    second.cascadeCount = 4;
    cache->Insert(20, first);
    cache->Insert(20, second);
    cache->Insert(10, second);
    cache->Insert(30, CachedShadowMap()); // no map: nothing to release
    ASSERT_NE(cache->Find(20), nullptr);
    EXPECT_EQ(cache->Find(20)->shadowMap, mapA);
    EXPECT_EQ(cache->Find(20)->cascadeCount, 2);
    EXPECT_EQ(cache->Find(99), nullptr);

    {
        // A second release of a map would be refused with a logged error.
        LogCapture log;
        cache->Clear();
        cache->Clear();
        EXPECT_TRUE(log.Messages().empty());
    }
    EXPECT_TRUE(pool.GetTakenBuffers().empty());
    ASSERT_EQ(pool.GetFreeBuffers().size(), freeBefore + 2);
    // Key order: light 10's map first.
    EXPECT_EQ(std::next(pool.GetFreeBuffers().begin(), long(freeBefore))->textureInstanceID,
              mapB->GetInstanceID());
    EXPECT_EQ(cache->GetCount(), 0u);
    CameraShadowMapCache::Destroy(cache);
    pool.Cleanup();
    if (ownPool) CleanupRenderBufferManager();
}
