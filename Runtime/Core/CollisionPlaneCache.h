#pragma once
#include <cstdint>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/DenseHashMapAllocator.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

// Collision planes of the particle world-collision step, cached per voxel cell and dominant
// direction of movement so that particles moving through the same region the same way share one
// physics query. Used by one thread at a time.
class CollisionPlaneCache
{
public:
    static constexpr uint32_t kSeedLow = 0x186726fe;
    static constexpr uint32_t kSeedHigh = 0xdeadbeef;

    struct Entry
    {
        Vector4f plane;
        int value1;
        int value2;
    };

    CollisionPlaneCache();

    // False when the key collides with the table's empty or deleted marker and cannot be stored.
    bool Insert(const Vector3f& position, const Vector3f& movement, const Vector4f& plane, int value1, int value2,
                float voxelSize);
    bool Find(const Vector3f& position, const Vector3f& movement, Vector4f& plane, int& value1, int& value2,
              float voxelSize) const;
    // Empties the table and returns it to its starting bucket count.
    void Clear();

    size_t GetSize() const { return m_Map.size(); }
    size_t GetBucketCount() const { return m_Map.bucket_count(); }

    // 0/1: ±x, 2/3: ±y, 4/5: ±z (the positive direction first); ties go to the earlier axis.
    static int DirectionIndex(const Vector3f& movement);
    // Cells are four times taller than wide.
    static void CellOf(const Vector3f& position, float voxelSize, int32_t cell[3]);
    static uint64_t HashCell(const int32_t cell[3]);
    static uint64_t MakeKey(const Vector3f& position, const Vector3f& movement, float voxelSize);

private:
    struct KeyHash
    {
        size_t operator()(uint64_t key) const { return size_t(key >> 32); }
    };

    static_assert(sizeof(std::pair<const uint64_t, Entry>) == 32, "a bucket is 32 bytes");

    typedef google::dense_hash_map<uint64_t, Entry, KeyHash, std::equal_to<uint64_t>,
                                   DenseHashMapAllocator<std::pair<const uint64_t, Entry>, kMemSTL>>
        Map;

    bool IsMarker(uint64_t key) const { return key == m_EmptyKey || key == m_DeletedKey; }

    Map m_Map;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
