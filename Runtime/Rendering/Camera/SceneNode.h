#pragma once
#include <cstdint>

class BaseRenderer;

// Bits of SceneNode::flag.
enum SceneNodeFlags : uint8_t
{
    // The renderer's game object wants "OnWillRenderObject" when the node is visible.
    kSceneNodeWillRenderObject = 1 << 0,
};

// One renderer as culling sees it; its bounds and visibility live in arrays parallel to the nodes.
struct SceneNode
{
    // Null for a static slot whose renderer is gone or not loaded.
    BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    // The renderer's object index in the occlusion data while the static part is rebuilt, else -1.
    int32_t staticIndex = -1;
    uint16_t lodReserved = 0;
    int16_t lodGroupIndex = 0;
    int32_t lodMask = 0;
    uint8_t flag = 0;
    uint8_t needsBoundsUpdate = 0;
    uint8_t pendingRemoval = 0;
};
