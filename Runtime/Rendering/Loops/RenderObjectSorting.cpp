#include "Runtime/Rendering/Loops/RenderObjectSorting.h"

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

ForwardOpaqueSortKey ForwardOpaqueSortKey::Of(const ForwardPassEntry& entry, const RenderObjectData& object,
                                              bool frontToBack)
{
    const uint64_t notFirst = (entry.flags & ForwardPassEntry::kFirstPass) != 0 ? 0 : 1;
    const uint64_t bucket = frontToBack ? DistanceBucket(object.sortDistance) : 0;
    ForwardOpaqueSortKey key;
    key.words[0] = uint64_t(object.sortingKey) << 32 | uint64_t(uint16_t(object.queue) ^ 0x8000u) << 16 |
                   notFirst << 8 | bucket;
    key.words[1] = uint64_t(object.lightmapIndices) << 32 | ~Ascending(int32_t(object.staticBatchKey));
    key.words[2] =
        uint64_t(Ascending(InstanceIDOf(object.shader))) << 32 | Ascending(InstanceIDOf(object.material));
    key.passIndex = entry.flags & ForwardPassEntry::kPassIndexMask;
    key.sortDistance = object.sortDistance;
    key.secondarySortValue = object.secondarySortValue;
    key.entry = entry;
    return key;
}

void SortForwardOpaqueHere(ForwardPassEntry* first, ForwardPassEntry* end, const ForwardSortContext& context)
{
    const size_t count = size_t(end - first);
    dynamic_array<ForwardOpaqueSortKey> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = ForwardOpaqueSortKey::Of(first[i], context.objects[first[i].objectIndex], context.frontToBack);
    SortRenderObjects<ForwardOpaqueKeyOrder>(keys.begin(), keys.end(), context, 0);
    for (size_t i = 0; i < count; ++i)
        first[i] = keys[i].entry;
}
