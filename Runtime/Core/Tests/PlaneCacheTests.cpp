#include <gtest/gtest.h>

#include "Runtime/Core/CollisionPlaneCache.h"
#include "Runtime/Core/MurmurHash.h"

TEST(PlaneCache, DirectionIndexTable)
{
    struct Case
    {
        Vector3f movement;
        int index;
    };
    const Case cases[] = {
        {Vector3f(1, 0, 0), 0},    {Vector3f(-1, 0, 0), 1},  {Vector3f(0, 2, 0), 2},   {Vector3f(0, -2, 0), 3},
        {Vector3f(0, 0, 3), 4},    {Vector3f(0, 0, -3), 5},  {Vector3f(1, 1, 0), 0},   {Vector3f(-1, 1, 1), 1},
        {Vector3f(0, 1, 1), 2},    {Vector3f(0, -1, 1), 3},  {Vector3f(0, 0, 0), 1},   {Vector3f(0.5f, 0.2f, -0.9f), 5},
        {Vector3f(0.1f, -3, 2), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollisionPlaneCache::DirectionIndex(c.movement), c.index)
            << c.movement.x << " " << c.movement.y << " " << c.movement.z;
}

TEST(PlaneCache, KeysFollowCellsAndDirection)
{
    int32_t cell[3];
    CollisionPlaneCache::CellOf(Vector3f(2.5f, 3.9f, -0.1f), 1.0f, cell);
    EXPECT_EQ(cell[0], 2);
    EXPECT_EQ(cell[1], 0); // cells are four times taller than wide
    EXPECT_EQ(cell[2], -1);
    CollisionPlaneCache::CellOf(Vector3f(NAN, 1e30f, -1e30f), 0.5f, cell);
    EXPECT_EQ(cell[0], 0);
    EXPECT_EQ(cell[1], INT32_MAX);
    EXPECT_EQ(cell[2], INT32_MIN);

    const int32_t c[3] = {2, 0, -1};
    const uint64_t h = MurmurHash64A(c, 12, 0x186726fe, 0xdeadbeef);
    EXPECT_EQ(CollisionPlaneCache::MakeKey(Vector3f(2.5f, 3.9f, -0.1f), Vector3f(0, 0, -1), 1.0f), h ^ 5u);
}

TEST(PlaneCache, InsertFindOverwriteAndClear)
{
    CollisionPlaneCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    const Vector3f up(0, 1, 0);
    ASSERT_TRUE(cache.Insert(Vector3f(1.1f, 1.1f, 1.1f), up, Vector4f(0, 1, 0, -2), 7, 8, 1.0f));

    Vector4f plane;
    int v1 = 0, v2 = 0;
    // Same cell, same dominant direction: the same entry.
    ASSERT_TRUE(cache.Find(Vector3f(1.9f, 3.9f, 1.0f), Vector3f(0.1f, 5, 0), plane, v1, v2, 1.0f));
    EXPECT_EQ(plane, Vector4f(0, 1, 0, -2));
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(v2, 8);
    // The opposite direction or the next cell misses.
    EXPECT_FALSE(cache.Find(Vector3f(1.1f, 1.1f, 1.1f), -up, plane, v1, v2, 1.0f));
    EXPECT_FALSE(cache.Find(Vector3f(2.1f, 1.1f, 1.1f), up, plane, v1, v2, 1.0f));

    ASSERT_TRUE(cache.Insert(Vector3f(1.5f, 1.5f, 1.5f), up, Vector4f(1, 0, 0, 3), 9, 10, 1.0f));
    EXPECT_EQ(cache.GetSize(), 1u);
    ASSERT_TRUE(cache.Find(Vector3f(1.1f, 1.1f, 1.1f), up, plane, v1, v2, 1.0f));
    EXPECT_EQ(v1, 9);

    for (int i = 0; i < 100; ++i)
        cache.Insert(Vector3f(float(i) * 3.0f, 0, 0), up, Vector4f(), i, i, 1.0f);
    EXPECT_GT(cache.GetBucketCount(), 32u);
    cache.Clear();
    EXPECT_EQ(cache.GetSize(), 0u);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_FALSE(cache.Find(Vector3f(1.1f, 1.1f, 1.1f), up, plane, v1, v2, 1.0f));
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(cache.Find(Vector3f(float(i) * 3.0f, 0, 0), up, plane, v1, v2, 1.0f));
}

TEST(PlaneCache, MarkerKeysAreNotStored)
{
    CollisionPlaneCache cache;
    // The cell (0, 0, 0) hashes to the deleted marker; direction 0 leaves the hash unchanged.
    Vector4f plane;
    int v1, v2;
    EXPECT_FALSE(cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), Vector4f(1, 2, 3, 4), 1, 2, 1.0f));
    EXPECT_FALSE(cache.Find(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), plane, v1, v2, 1.0f));
    // Another direction in the same cell is an ordinary key.
    EXPECT_TRUE(cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-1, 0, 0), Vector4f(1, 2, 3, 4), 1, 2, 1.0f));
    EXPECT_TRUE(cache.Find(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-1, 0, 0), plane, v1, v2, 1.0f));
}
