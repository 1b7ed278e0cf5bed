#include "Runtime/Support/BaseRenderer.h"

#include "Runtime/Settings/TagManager.h"

BaseRenderer::BaseRenderer(uint8_t rendererType)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f), m_LightmapTilingOffsetDynamic(1.0f, 1.0f, 0.0f, 0.0f),
      m_LightmapIndex(kNoLightmap), m_LightmapIndexDynamic(kNoLightmap), m_RendererType(rendererType),
      m_CastShadows(1), m_ReceiveShadows(true), m_StateFlag(false), m_ReflectionProbeUsage(0),
      m_TransformDirty(true), m_BoundsDirty(true), m_SharedData(nullptr), m_SortingKey(kDefaultSortingKey),
      m_TrailingValue0(0), m_TrailingValue1(-1), m_TrailingValue2(0)
{
}

void BaseRenderer::UpdateSortingKey(uint32_t sortingLayerID, int16_t sortingOrder)
{
    const TagManager* tags = GetTagManager();
    const int16_t layerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(sortingLayerID) : 0);
    m_SortingKey = ComputeSortingKey(layerValue, sortingOrder);
}

const BaseRenderer::TransformInfo& BaseRenderer::GetTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

const AABB& BaseRenderer::GetWorldAABB()
{
    return GetTransformInfo().worldAABB;
}
