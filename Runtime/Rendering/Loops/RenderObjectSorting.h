#pragma once
// The orders in which the drawing paths sort their work, one ParallelSort instance each. Earlier
// keys decide; instance identifiers compare signed, queues as signed 16-bit, distances as floats.
#include <cstdint>
#include <cstring>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Loops/ParallelSort.h"
#include "Runtime/Rendering/Loops/RenderObjectData.h"

class Shader;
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

struct ForwardOpaqueSortOrder
{
    typedef ForwardPassEntry Element;
    typedef ForwardSortContext Context;
    static bool Less(const ForwardPassEntry& a, const ForwardPassEntry& b, const Context& context);
};

struct ForwardTransparentSortOrder
{
    typedef ForwardPassEntry Element;
    typedef ForwardSortContext Context;
    static bool Less(const ForwardPassEntry& a, const ForwardPassEntry& b, const Context& context);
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
