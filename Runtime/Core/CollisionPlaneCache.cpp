#include "Runtime/Core/CollisionPlaneCache.h"

#include <cmath>

#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Math/FloatMath.h"

namespace
{
uint64_t HashCellValues(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return CollisionPlaneCache::HashCell(cell);
}
} // namespace

CollisionPlaneCache::CollisionPlaneCache()
    : m_EmptyKey(HashCellValues(0x7fffffff, 0x7fffffff, 0x7fffffff)), m_DeletedKey(HashCellValues(0, 0, 0))
{
    m_Map.set_empty_key(m_EmptyKey);
    m_Map.set_deleted_key(m_DeletedKey);
}

int CollisionPlaneCache::DirectionIndex(const Vector3f& m)
{
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    if (ax >= ay && ax >= az)
        return m.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return m.y > 0.0f ? 2 : 3;
    return m.z > 0.0f ? 4 : 5;
}

void CollisionPlaneCache::CellOf(const Vector3f& p, float s, int32_t cell[3])
{
    // Saturating conversion: positions far outside the int range (or NaN) must not be undefined.
    cell[0] = SaturatingFloorToInt(p.x / s);
    cell[1] = SaturatingFloorToInt(p.y / (4.0f * s));
    cell[2] = SaturatingFloorToInt(p.z / s);
}

uint64_t CollisionPlaneCache::HashCell(const int32_t cell[3])
{
    // The three values are hashed as their 12 little-endian bytes.
    return MurmurHash64A(cell, 12, kSeedLow, kSeedHigh);
}

uint64_t CollisionPlaneCache::MakeKey(const Vector3f& position, const Vector3f& movement, float voxelSize)
{
    int32_t cell[3];
    CellOf(position, voxelSize, cell);
    return HashCell(cell) ^ uint64_t(uint32_t(DirectionIndex(movement)));
}

bool CollisionPlaneCache::Insert(const Vector3f& position, const Vector3f& movement, const Vector4f& plane,
                                 int value1, int value2, float voxelSize)
{
    const uint64_t key = MakeKey(position, movement, voxelSize);
    if (IsMarker(key))
        return false;
    Entry& entry = m_Map[key];
    entry.plane = plane;
    entry.value1 = value1;
    entry.value2 = value2;
    return true;
}

bool CollisionPlaneCache::Find(const Vector3f& position, const Vector3f& movement, Vector4f& plane, int& value1,
                               int& value2, float voxelSize) const
{
    const uint64_t key = MakeKey(position, movement, voxelSize);
    if (IsMarker(key))
        return false;
    Map::const_iterator it = m_Map.find(key);
    if (it == m_Map.end())
        return false;
    plane = it->second.plane;
    value1 = it->second.value1;
    value2 = it->second.value2;
    return true;
}

// The table's own clear() would shrink to its minimum of 4 buckets; a fresh table starts at 32.
void CollisionPlaneCache::Clear()
{
    Map fresh;
    fresh.set_empty_key(m_EmptyKey);
    fresh.set_deleted_key(m_DeletedKey);
    m_Map.swap(fresh);
}
