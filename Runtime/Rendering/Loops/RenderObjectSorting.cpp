#include "Runtime/Rendering/Loops/RenderObjectSorting.h"

#include <algorithm>

#include "Runtime/Core/dynamic_array.h"

using RenderObjectSortDetail::DistanceBucket;
using RenderObjectSortDetail::InstanceIDOf;

int ParallelSortMaxJobs(size_t count)
{
    // floor(log2) of one hex digit, -1 for 0.
    static const int8_t kDigitLog2[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    uint32_t n = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(count);
    int k = 0;
    if (n >> 16)
    {
        n >>= 16;
        k += 16;
    }
    if (n >> 8)
    {
        n >>= 8;
        k += 8;
    }
    if (n >> 4)
    {
        n >>= 4;
        k += 4;
    }
    k += kDigitLog2[n];
    const int jobs = k - 5;
    return jobs < 0 ? 0 : (jobs > kParallelSortMaxJobs ? int(kParallelSortMaxJobs) : jobs);
}

int ParallelSortJobSlots(size_t count)
{
    const size_t parts = count / kParallelSortMinJobPart;
    const int jobs = ParallelSortMaxJobs(count);
    if (parts <= size_t(jobs))
        return jobs;
    return parts < size_t(kParallelSortMaxSlots) ? int(parts) : int(kParallelSortMaxSlots);
}

namespace
{
// The keys the two deferred orders share up to the material; 0 when they are all equal.
int CompareDeferredKeys(const RenderObjectData& a, const RenderObjectData& b, bool frontToBack)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    if (frontToBack)
    {
        const uint32_t da = DistanceBucket(a.sortDistance), db = DistanceBucket(b.sortDistance);
        if (da != db)
            return da < db ? -1 : 1;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return int32_t(a.staticBatchKey) > int32_t(b.staticBatchKey) ? -1 : 1;
    const int ma = InstanceIDOf(a.material), mb = InstanceIDOf(b.material);
    if (ma != mb)
        return ma < mb ? -1 : 1;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance ? -1 : 1;
    return 0;
}
} // namespace

bool DeferredShadingSortOrder::Less(const RenderObjectData& a, const RenderObjectData& b, const Context& context)
{
    return CompareDeferredKeys(a, b, context.frontToBack) < 0;
}

bool LegacyDeferredSortOrder::Less(const RenderObjectData& a, const RenderObjectData& b, const Context& context)
{
    const int c = CompareDeferredKeys(a, b, context.frontToBack);
    if (c != 0)
        return c < 0;
    return a.secondarySortValue > b.secondarySortValue;
}

namespace
{
// Signed values to unsigned ones of the same order.
uint32_t Ascending(int32_t value)
{
    return uint32_t(value) ^ 0x80000000u;
}
} // namespace

ForwardOpaqueSortPrefix ForwardOpaqueSortPrefix::Of(const ForwardPassEntry& entry, const RenderObjectData& object,
                                                    bool frontToBack)
{
    const uint64_t notFirst = (entry.flags & ForwardPassEntry::kFirstPass) != 0 ? 0 : 1;
    const uint64_t bucket = frontToBack ? DistanceBucket(object.sortDistance) : 0;
    ForwardOpaqueSortPrefix prefix;
    prefix.words[0] = uint64_t(object.sortingKey) << 32 | uint64_t(uint16_t(object.queue) ^ 0x8000u) << 16 |
                      notFirst << 8 | bucket;
    prefix.words[1] = uint64_t(object.lightmapIndices) << 32 | ~Ascending(int32_t(object.staticBatchKey));
    prefix.words[2] =
        uint64_t(Ascending(InstanceIDOf(object.shader))) << 32 | Ascending(InstanceIDOf(object.material));
    prefix.passIndex = entry.flags & ForwardPassEntry::kPassIndexMask;
    return prefix;
}

namespace
{
// The distinct prefixes of one list, numbered in the order they first appear.
class ForwardPrefixTable
{
public:
    ForwardPrefixTable() : m_Distinct(kMemTempAlloc), m_Slots(kMemTempAlloc) { Rehash(kFirstSlotCount); }

    uint32_t IdOf(const ForwardOpaqueSortPrefix& prefix)
    {
        // Neighbouring entries mostly repeat one of the last two prefixes (an object's passes, its
        // neighbours' materials): those are compared before the table is asked.
        if (!m_Distinct.empty())
        {
            if (m_Distinct[m_Recent[0]] == prefix)
                return m_Recent[0];
            if (m_Distinct[m_Recent[1]] == prefix)
            {
                std::swap(m_Recent[0], m_Recent[1]);
                return m_Recent[0];
            }
        }
        m_Recent[1] = m_Recent[0];
        m_Recent[0] = Find(prefix);
        return m_Recent[0];
    }

    // Each identifier's rank among the distinct prefixes in their order.
    dynamic_array<uint32_t> Ranks() const
    {
        const size_t count = m_Distinct.size();
        dynamic_array<uint32_t> byPrefix(kMemTempAlloc);
        byPrefix.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
            byPrefix[i] = uint32_t(i);
        // The prefixes are distinct: any sort gives the one order.
        std::sort(byPrefix.begin(), byPrefix.end(),
                  [&](uint32_t a, uint32_t b) { return m_Distinct[a] < m_Distinct[b]; });
        dynamic_array<uint32_t> ranks(kMemTempAlloc);
        ranks.resize_uninitialized(count);
        for (size_t rank = 0; rank < count; ++rank)
            ranks[byPrefix[rank]] = uint32_t(rank);
        return ranks;
    }

private:
    static constexpr uint32_t kEmpty = ~0u;
    static constexpr size_t kFirstSlotCount = 16;

    uint32_t Find(const ForwardOpaqueSortPrefix& prefix)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = Hash(prefix) & mask;
        for (;; slot = (slot + 1) & mask)
        {
            const uint32_t id = m_Slots[slot];
            if (id == kEmpty)
                return Insert(prefix, slot);
            if (m_Distinct[id] == prefix)
                return id;
        }
    }

    // Numbers a prefix not seen before; `slot` is the empty slot its search ended at.
    uint32_t Insert(const ForwardOpaqueSortPrefix& prefix, size_t slot)
    {
        const uint32_t id = uint32_t(m_Distinct.size());
        m_Distinct.push_back(prefix);
        m_Slots[slot] = id;
        if (m_Distinct.size() * 2 > m_Slots.size())
            Rehash(m_Slots.size() * 2);
        return id;
    }

    static size_t Hash(const ForwardOpaqueSortPrefix& prefix)
    {
        // The products' upper halves depend on every bit of the words.
        const uint64_t h = prefix.words[0] * 0x9E3779B97F4A7C15ull + prefix.words[1] * 0xC2B2AE3D27D4EB4Full +
                           prefix.words[2] * 0x165667B19E3779F9ull + prefix.passIndex * 0x27D4EB2F165667C5ull;
        return size_t(h >> 32);
    }

    void Rehash(size_t slotCount)
    {
        m_Slots.clear();
        m_Slots.resize_initialized(slotCount, kEmpty);
        const size_t mask = slotCount - 1;
        for (size_t id = 0; id < m_Distinct.size(); ++id)
        {
            size_t slot = Hash(m_Distinct[id]) & mask;
            while (m_Slots[slot] != kEmpty)
                slot = (slot + 1) & mask;
            m_Slots[slot] = uint32_t(id);
        }
    }

    dynamic_array<ForwardOpaqueSortPrefix> m_Distinct;
    dynamic_array<uint32_t> m_Slots;
    uint32_t m_Recent[2] = {0, 0};
};
} // namespace

void SortForwardOpaqueHere(ForwardPassEntry* first, ForwardPassEntry* end, const ForwardSortContext& context)
{
    const size_t count = size_t(end - first);
    dynamic_array<ForwardPassEntry> entries(kMemTempAlloc);
    entries.assign(first, end);
    dynamic_array<ForwardOpaqueSortKey> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    ForwardPrefixTable prefixes;
    for (size_t i = 0; i < count; ++i)
    {
        const RenderObjectData& object = context.objects[first[i].objectIndex];
        keys[i] = {prefixes.IdOf(ForwardOpaqueSortPrefix::Of(first[i], object, context.frontToBack)),
                   object.sortDistance, object.secondarySortValue, first[i].objectIndex, uint32_t(i)};
    }
    const dynamic_array<uint32_t> ranks = prefixes.Ranks();
    for (ForwardOpaqueSortKey& key : keys)
        key.prefixRank = ranks[key.prefixRank];
    SortRenderObjects<ForwardOpaqueKeyOrder>(keys.begin(), keys.end(), context, 0);
    for (size_t i = 0; i < count; ++i)
        first[i] = entries[keys[i].position];
}
