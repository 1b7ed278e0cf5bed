#pragma once
#include <cstdint>

#include "Runtime/Rendering/Loops/RenderObjectData.h"

// What a render record and its node bring to the drawing state: a loop ends its batch where this
// changes between consecutive records. A loop with more state (the forward loop's pass and lights)
// keeps it in fields beside this one.
struct RecordStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    const void* propertyBlock = nullptr;
    uint32_t subShader = 0xFFFFFFFFu;
    uint32_t lightmapIndices = 0;
    float lodFade = -1.0f;

    // The record must have its node and the node its renderer.
    static RecordStateKey Of(const RenderObjectData& record);

    // Every field equal, the LOD fades too.
    bool operator==(const RecordStateKey&) const = default;
    // Every field equal but the LOD fades, which need only match as LODFadesMatch sees them: records
    // fading within the same step share a batch drawn with the first one's fade.
    bool MatchesWithinFadeStep(const RecordStateKey& other) const;
};
