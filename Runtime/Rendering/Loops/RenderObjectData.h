#pragma once
#include <cstdint>

class Material;
class Shader;
struct VisibleNode;

// One visible node drawn with one of its materials: the unit every render loop sorts and draws.
// It carries every key the sorts compare besides the instance identifiers.
struct RenderObjectData
{
    enum : uint16_t
    {
        kSubShaderNotChosen = 0x7FFF,
        kSubShaderIndexMask = 0x7FFF,
        kOddNegativeScaleBit = 0x8000,
    };

    Material* material;
    int16_t queue;
    uint16_t subsetIndex;
    // Low 15 bits the sub-shader (kSubShaderNotChosen until chosen); top bit the node's odd
    // negative scale.
    uint16_t subShaderIndex;
    uint16_t materialIndex;
    // Baked index in the low half, realtime in the high half; 0xFFFE and 0xFFFF mean none.
    uint32_t lightmapIndices;
    uint32_t staticBatchKey;
    float sortDistance;
    float viewDepth;
    const VisibleNode* node;
    Shader* shader;
    uint16_t secondarySortValue;
    uint32_t sortingKey;
};

// Render queues up to this one are opaque, those above transparent.
constexpr int kMaxOpaqueRenderQueue = 2500;
