#pragma once
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

// The non-object base of everything the render loops draw (the component renderer and renderers
// without a game object). The rendering core owns its virtual operations and its use in culling
// and drawing; this is the state every renderer starts from and the sorting key.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer() {}

    enum : uint16_t { kNoLightmap = 0xFFFF };
    enum : uint32_t { kDefaultSortingKey = 0x80008000u };

    // Layer value first, sorting order second, each offset by 32768 so that an unsigned compare
    // of keys orders them; computed modulo 2^32.
    static uint32_t ComputeSortingKey(int sortingLayerValue, int16_t sortingOrder)
    {
        return (uint32_t(sortingLayerValue) + 32768u) * 65536u + uint32_t(int32_t(sortingOrder) + 32768);
    }
    // Takes the layer's drawing position from the tag manager (0 when there is none).
    void UpdateSortingKey(uint32_t sortingLayerID, int16_t sortingOrder);
    uint32_t GetSortingKey() const { return m_SortingKey; }

    uint8_t GetRendererType() const { return m_RendererType; }

    struct TransformInfo
    {
        Matrix4x4f worldMatrix;
        AABB worldAABB = AABB::zero;
        AABB localAABB = AABB::zero;
    };
    // Both bring the transform information up to date first when either mark is set.
    const AABB& GetWorldAABB();
    const TransformInfo& GetTransformInfo();

    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;

protected:
    uint8_t m_RendererType;

public:
    uint8_t m_CastShadows;
    bool m_ReceiveShadows;

protected:
    bool m_StateFlag;

public:
    int32_t m_ReflectionProbeUsage;

protected:
    // Fills m_TransformInfo from the renderer's transform and its local bounds; renderers without a
    // game object keep what their owner writes there.
    virtual void UpdateTransformInfo() {}

    // While either is set, a world-bounds query runs the update operation first.
    bool m_TransformDirty;
    bool m_BoundsDirty;
    // Reference-counted data handed to the render queue when present.
    void* m_SharedData;
    uint32_t m_SortingKey;
    int32_t m_TrailingValue0;
    int32_t m_TrailingValue1;
    int32_t m_TrailingValue2;
    TransformInfo m_TransformInfo;

    friend struct BaseRendererTestAccess;
};
