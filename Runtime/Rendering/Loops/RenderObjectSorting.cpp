#include "Runtime/Rendering/Loops/RenderObjectSorting.h"

#include "Runtime/Materials/Material.h"
#include "Runtime/Shaders/Shader.h"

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
// The keys both forward orders share, from the distance bucket to the pass index; 0 when equal.
int CompareForwardPassKeys(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const RenderObjectData& a,
                           const RenderObjectData& b, bool frontToBack)
{
#define TOVRA_COMPARE_ASC(x, y) \
    if ((x) != (y))             \
    return (x) < (y) ? -1 : 1
    if (frontToBack)
    {
        TOVRA_COMPARE_ASC(DistanceBucket(a.sortDistance), DistanceBucket(b.sortDistance));
    }
    TOVRA_COMPARE_ASC(a.lightmapIndices, b.lightmapIndices);
    TOVRA_COMPARE_ASC(int32_t(b.staticBatchKey), int32_t(a.staticBatchKey));
    // Objects mostly share shaders and materials: the same object needs no look at its identifier.
    if (a.shader != b.shader)
    {
        TOVRA_COMPARE_ASC(InstanceIDOf(a.shader), InstanceIDOf(b.shader));
    }
    if (a.material != b.material)
    {
        TOVRA_COMPARE_ASC(InstanceIDOf(a.material), InstanceIDOf(b.material));
    }
    TOVRA_COMPARE_ASC(ea.flags & ForwardPassEntry::kPassIndexMask, eb.flags & ForwardPassEntry::kPassIndexMask);
#undef TOVRA_COMPARE_ASC
    return 0;
}
} // namespace

bool ForwardOpaqueSortOrder::Less(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const Context& context)
{
    const RenderObjectData& a = context.objects[ea.objectIndex];
    const RenderObjectData& b = context.objects[eb.objectIndex];
    TOVRA_SORT_KEY_ASC(a.sortingKey, b.sortingKey);
    TOVRA_SORT_KEY_ASC(a.queue, b.queue);
    TOVRA_SORT_KEY_DESC(ea.flags & ForwardPassEntry::kFirstPass, eb.flags & ForwardPassEntry::kFirstPass);
    const int common = CompareForwardPassKeys(ea, eb, a, b, context.frontToBack);
    if (common != 0)
        return common < 0;
    TOVRA_SORT_KEY_DESC(a.sortDistance, b.sortDistance);
    TOVRA_SORT_KEY_DESC(a.secondarySortValue, b.secondarySortValue);
    return ea.objectIndex < eb.objectIndex;
}

bool ForwardTransparentSortOrder::Less(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const Context& context)
{
    const RenderObjectData& a = context.objects[ea.objectIndex];
    const RenderObjectData& b = context.objects[eb.objectIndex];
    TOVRA_SORT_KEY_ASC(a.sortingKey, b.sortingKey);
    TOVRA_SORT_KEY_ASC(a.queue, b.queue);
    TOVRA_SORT_KEY_ASC(a.sortDistance, b.sortDistance);
    TOVRA_SORT_KEY_ASC(a.secondarySortValue, b.secondarySortValue);
    TOVRA_SORT_KEY_ASC(a.materialIndex, b.materialIndex);
    TOVRA_SORT_KEY_DESC(ea.flags & ForwardPassEntry::kFirstPass, eb.flags & ForwardPassEntry::kFirstPass);
    const int common = CompareForwardPassKeys(ea, eb, a, b, context.frontToBack);
    if (common != 0)
        return common < 0;
    return ea.objectIndex < eb.objectIndex;
}
