#include "Runtime/Support/VertexWelding.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const size_t kMaxWeldVertices = 0x10000;

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Every multiplier is odd and the top bit is masked off, so -0 and +0 land in the same bucket.
inline uint32_t HashPosition(const Vector3f& p, uint32_t bucketMask)
{
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    h = h ^ (h >> 12) ^ (h >> 22);
    return h & bucketMask;
}

inline bool RecordsMatch(const WeldVertexRecord& a, const WeldVertexRecord& b)
{
    for (int c = 0; c < 4; ++c)
    {
        if (!(std::fabs(a.values[c] - b.values[c]) <= 0.000001f) || a.words[c] != b.words[c]) return false;
    }
    return true;
}

void SetIdentity(dynamic_array<uint16_t>& remap, size_t count)
{
    remap.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        remap[i] = uint16_t(i);
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap)
{
    dynamic_array<WeldVertexRecord> noRecords(kMemTempAlloc);
    return WeldVerticesWithData(positions, noRecords, indices, remap);
}

bool WeldVerticesWithData(dynamic_array<Vector3f>& positions, dynamic_array<WeldVertexRecord>& records,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const size_t n = positions.size();
    const bool withRecords = !records.empty();

    // Remap entries are 16-bit and every index is rewritten through them: check both up front so
    // that a bad mesh is refused before anything is compacted.
    bool valid = n <= kMaxWeldVertices && (!withRecords || records.size() == n);
    for (size_t i = 0; valid && i < indices.size(); ++i)
        valid = indices[i] < n;
    if (!valid)
    {
        ErrorString(
            FormatString("WeldVertices: mesh of %zu vertices, %zu records and %zu indices cannot be welded",
                         n, records.size(), indices.size()));
        SetIdentity(remap, n <= kMaxWeldVertices ? n : 0);
        return false;
    }

    size_t bucketCount = 1;
    while (bucketCount < n)
        bucketCount <<= 1;
    const uint32_t bucketMask = uint32_t(bucketCount - 1);

    int32_t* block = static_cast<int32_t*>(
        MallocWithLabel((bucketCount + n) * sizeof(int32_t), 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    if (block == nullptr)
    {
        SetIdentity(remap, n);
        return false;
    }
    int32_t* heads = block;
    int32_t* links = block + bucketCount;
    for (size_t b = 0; b < bucketCount; ++b)
        heads[b] = -1;

    remap.resize_uninitialized(n);
    size_t kept = 0;
    for (size_t j = 0; j < n; ++j)
    {
        const Vector3f p = positions[j];
        const uint32_t bucket = HashPosition(p, bucketMask);
        int32_t match = -1;
        for (int32_t k = heads[bucket]; k != -1; k = links[k])
        {
            const Vector3f& q = positions[k];
            if (q.x == p.x && q.y == p.y && q.z == p.z &&
                (!withRecords || RecordsMatch(records[k], records[j])))
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = uint16_t(match);
            continue;
        }
        remap[j] = uint16_t(kept);
        positions[kept] = p;
        if (withRecords) records[kept] = records[j];
        links[kept] = heads[bucket];
        heads[bucket] = int32_t(kept);
        ++kept;
    }
    FreeWithLabel(block, kMemTempAlloc);

    if (kept == n) return false;

    positions.resize_uninitialized(kept);
    if (withRecords) records.resize_uninitialized(kept);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = remap[indices[i]];
    return true;
}
