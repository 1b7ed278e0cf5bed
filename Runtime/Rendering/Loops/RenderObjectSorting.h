#pragma once
// The orders in which the drawing paths sort their work, one ParallelSort instance each. Earlier
// keys decide; instance identifiers compare signed, queues as signed 16-bit, distances as floats.
#include <cstdint>
#include <cstring>

#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Loops/ParallelSort.h"
#include "Runtime/Rendering/Loops/RenderObjectData.h"
#include "Runtime/Shaders/Shader.h"

namespace ShaderLang
{
class Pass;
}

// One shader pass of one record in the forward loop.
struct ForwardPassEntry
{
    enum : uint32_t
    {
        kPassIndexMask = 0xFF,
        kLightModeShift = 8,
        kFirstPass = 1u << 24,
        kMultiPass = 1u << 25,
    };
    const ShaderLang::Pass* pass;
    int32_t objectIndex;
    uint32_t flags;
};

struct ReplacementPassEntry
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
    uint32_t rendererSortingKey = 0x80008000u;
    int32_t secondarySortValue;
};

struct DepthPassEntry
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
};

struct ShadowCasterSortEntry
{
    // Bits 0-13 the quantised depth, 16 and up the node's sort value.
    uint32_t key;
    // Bits 0-30 the material's key word, bit 31 two-sided.
    uint32_t materialKey;
    int32_t casterIndex;
    int32_t partIndex;
};

namespace RenderObjectSortDetail
{
inline int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
// The sign and the exponent's top bits: the distance's order of magnitude.
inline uint32_t DistanceBucket(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return bits >> 24;
}
} // namespace RenderObjectSortDetail

// Each key line answers as soon as the two keys differ.
#define TOVRA_SORT_KEY_ASC(a, b) \
    if ((a) != (b))              \
    return (a) < (b)
#define TOVRA_SORT_KEY_DESC(a, b) \
    if ((a) != (b))               \
    return (a) > (b)

struct RenderObjectSortContext
{
    bool frontToBack = false;
};

struct DeferredShadingSortOrder
{
    typedef RenderObjectData Element;
    typedef RenderObjectSortContext Context;
    static bool Less(const RenderObjectData& a, const RenderObjectData& b, const Context& context);
};

struct LegacyDeferredSortOrder
{
    typedef RenderObjectData Element;
    typedef RenderObjectSortContext Context;
    static bool Less(const RenderObjectData& a, const RenderObjectData& b, const Context& context);
};

// The forward entries compare the records they point into.
struct ForwardSortContext
{
    const RenderObjectData* objects = nullptr;
    bool frontToBack = false;
};

namespace RenderObjectSortDetail
{
// The keys both forward orders share, from the distance bucket to the pass index; 0 when equal.
inline int CompareForwardPassKeys(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const RenderObjectData& a,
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
} // namespace RenderObjectSortDetail

// The forward orders are defined here so that the sort inlines them: a frame sorts tens of
// thousands of entries, and a call per comparison costs more than the comparison.
struct ForwardOpaqueSortOrder
{
    typedef ForwardPassEntry Element;
    typedef ForwardSortContext Context;
    static bool Less(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const Context& context)
    {
        const RenderObjectData& a = context.objects[ea.objectIndex];
        const RenderObjectData& b = context.objects[eb.objectIndex];
        TOVRA_SORT_KEY_ASC(a.sortingKey, b.sortingKey);
        TOVRA_SORT_KEY_ASC(a.queue, b.queue);
        TOVRA_SORT_KEY_DESC(ea.flags & ForwardPassEntry::kFirstPass, eb.flags & ForwardPassEntry::kFirstPass);
        const int common = RenderObjectSortDetail::CompareForwardPassKeys(ea, eb, a, b, context.frontToBack);
        if (common != 0)
            return common < 0;
        TOVRA_SORT_KEY_DESC(a.sortDistance, b.sortDistance);
        TOVRA_SORT_KEY_DESC(a.secondarySortValue, b.secondarySortValue);
        return ea.objectIndex < eb.objectIndex;
    }
};

// The opaque order's key lines up to the pass index, packed most significant first so that
// unsigned comparison of the words orders as the lines do: sorting key, queue, first pass first,
// distance bucket (front to back only); lightmap indices, static-batch key descending; shader and
// material identifiers; then the pass index.
struct ForwardOpaqueSortPrefix
{
    uint64_t words[3];
    uint32_t passIndex;

    static ForwardOpaqueSortPrefix Of(const ForwardPassEntry& entry, const RenderObjectData& object, bool frontToBack);
    bool operator==(const ForwardOpaqueSortPrefix& o) const
    {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] && passIndex == o.passIndex;
    }
    bool operator<(const ForwardOpaqueSortPrefix& o) const
    {
        TOVRA_SORT_KEY_ASC(words[0], o.words[0]);
        TOVRA_SORT_KEY_ASC(words[1], o.words[1]);
        TOVRA_SORT_KEY_ASC(words[2], o.words[2]);
        return passIndex < o.passIndex;
    }
};

// The opaque order's keys copied out of the records. Most entries share everything up to the pass
// index, and a list holds few distinct prefixes: each is replaced by its rank among them, which
// orders as the prefix does, so that a comparison reads one word before the distance, and the
// quicksort moves 20 bytes an element instead of 56.
struct ForwardOpaqueSortKey
{
    uint32_t prefixRank;
    float sortDistance;
    uint16_t secondarySortValue;
    int32_t objectIndex;
    // Where the entry stood before the sort.
    uint32_t position;
};

// ForwardOpaqueSortOrder over the copied keys: every comparison answers as it does there, so the
// quicksort makes the same moves and ends in the same sequence, ties and NaN distances included.
struct ForwardOpaqueKeyOrder
{
    typedef ForwardOpaqueSortKey Element;
    typedef ForwardSortContext Context;
    static bool Less(const ForwardOpaqueSortKey& a, const ForwardOpaqueSortKey& b, const Context&)
    {
        TOVRA_SORT_KEY_ASC(a.prefixRank, b.prefixRank);
        TOVRA_SORT_KEY_DESC(a.sortDistance, b.sortDistance);
        TOVRA_SORT_KEY_DESC(a.secondarySortValue, b.secondarySortValue);
        return a.objectIndex < b.objectIndex;
    }
};

// Sorts the entries in ForwardOpaqueSortOrder on this thread, through a copy of their keys.
void SortForwardOpaqueHere(ForwardPassEntry* first, ForwardPassEntry* end, const ForwardSortContext& context);

struct ForwardTransparentSortOrder
{
    typedef ForwardPassEntry Element;
    typedef ForwardSortContext Context;
    static bool Less(const ForwardPassEntry& ea, const ForwardPassEntry& eb, const Context& context)
    {
        const RenderObjectData& a = context.objects[ea.objectIndex];
        const RenderObjectData& b = context.objects[eb.objectIndex];
        TOVRA_SORT_KEY_ASC(a.sortingKey, b.sortingKey);
        TOVRA_SORT_KEY_ASC(a.queue, b.queue);
        TOVRA_SORT_KEY_ASC(a.sortDistance, b.sortDistance);
        TOVRA_SORT_KEY_ASC(a.secondarySortValue, b.secondarySortValue);
        TOVRA_SORT_KEY_ASC(a.materialIndex, b.materialIndex);
        TOVRA_SORT_KEY_DESC(ea.flags & ForwardPassEntry::kFirstPass, eb.flags & ForwardPassEntry::kFirstPass);
        const int common = RenderObjectSortDetail::CompareForwardPassKeys(ea, eb, a, b, context.frontToBack);
        if (common != 0)
            return common < 0;
        return ea.objectIndex < eb.objectIndex;
    }
};

struct NoSortContext
{
};

struct ReplacementPassSortOrder
{
    typedef ReplacementPassEntry Element;
    typedef NoSortContext Context;
    static bool Less(const ReplacementPassEntry& a, const ReplacementPassEntry& b, const Context&)
    {
        TOVRA_SORT_KEY_ASC(a.rendererSortingKey, b.rendererSortingKey);
        TOVRA_SORT_KEY_ASC(a.sortKey, b.sortKey);
        return uint16_t(a.secondarySortValue) < uint16_t(b.secondarySortValue);
    }
};

struct DepthPassSortOrder
{
    typedef DepthPassEntry Element;
    typedef NoSortContext Context;
    static bool Less(const DepthPassEntry& a, const DepthPassEntry& b, const Context&) { return a.sortKey < b.sortKey; }
};

struct ShadowCasterSortOrder
{
    typedef ShadowCasterSortEntry Element;
    typedef NoSortContext Context;
    static bool Less(const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b, const Context&)
    {
        TOVRA_SORT_KEY_ASC(a.materialKey, b.materialKey);
        return a.key < b.key;
    }
};
