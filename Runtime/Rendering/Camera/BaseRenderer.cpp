#include "Runtime/Rendering/Camera/BaseRenderer.h"

#include <cstring>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Transform/Transform.h"

BaseRenderer::BaseRenderer(uint8_t rendererType)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f), m_LightmapTilingOffsetDynamic(1.0f, 1.0f, 0.0f, 0.0f),
      m_LightmapIndex(kNoLightmap), m_LightmapIndexDynamic(kNoLightmap), m_RendererType(rendererType),
      m_CastShadows(1), m_ReceiveShadows(true), m_Visible(false), m_ReflectionProbeUsage(0),
      m_TransformDirty(true), m_BoundsDirty(true), m_PropertyBlock(nullptr), m_SortingKey(kDefaultSortingKey),
      m_LightProbeUsage(0), m_LastLightProbeTetIndex(-1), m_ProbeAnchor(0), m_SceneHandle(-1)
{
}

BaseRenderer::~BaseRenderer()
{
    if (m_PropertyBlock != nullptr) m_PropertyBlock->Release();
}

void BaseRenderer::UpdateSortingKey(uint32_t sortingLayerID, int16_t sortingOrder)
{
    const TagManager* tags = GetTagManager();
    const int16_t layerValue =
        int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(sortingLayerID) : 0);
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

void BaseRenderer::SetPropertyBlock(ThreadSharedObject* block)
{
    if (block != nullptr) block->AddRef();
    if (m_PropertyBlock != nullptr) m_PropertyBlock->Release();
    m_PropertyBlock = block;
}

int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel)
{
    const int nodeIndex = queue.AddNode();
    const TransformInfo& info = GetTransformInfo();
    const int materialCount = GetMaterialCount();

    {
        RenderNode& node = queue.GetNode(nodeIndex);
        node.nodeDataA = nodeDataA;
        node.nodeDataB = nodeDataB;
        node.worldMatrix = info.worldMatrix;
        node.transformType = info.transformType;
        node.materialCount = materialCount;
        // The sheet's own value comes with the shader property sheets; a block alone carries none.
        node.propertyBlockValue = 0;
        node.reserved0[0] = node.reserved0[1] = 0;
        node.lightmapScaleOffset = m_LightmapTilingOffset;
        node.dynamicLightmapScaleOffset = m_LightmapTilingOffsetDynamic;
        node.lightmapIndex = m_LightmapIndex;
        node.dynamicLightmapIndex = m_LightmapIndexDynamic;
        node.reflectionProbeUsage = m_ReflectionProbeUsage;
        // No reflection probe is ever registered in this program.
        node.reflectionProbeIndices[0] = node.reflectionProbeIndices[1] = -1;
        node.worldAABB = info.worldAABB;
        node.reservedIndex = -1;
        node.cleanupCallback = nullptr;
        node.cleanupData = nullptr;
        node.cleanupValue = 0;
        node.flags = uint8_t((SupportsBatching() ? kRenderNodeSupportsBatching : 0) |
                             (m_CastShadows == 2 ? kRenderNodeTwoSidedShadows : 0) |
                             (m_ReceiveShadows ? kRenderNodeReceiveShadows : 0));
        node.rendererType = m_RendererType;
        node.reserved1 = 0;
        node.renderer = this;
        node.propertyBlock = nullptr;
        node.meshHandle = 0;
        node.staticBatchMeshID = 0;
        node.customDataOffset = -1;
        node.drawCallback = nullptr;
        node.drawBatchedCallback = nullptr;
    }

    // Reserving may move the side buffer, never the node array.
    const size_t count = materialCount > 0 ? size_t(materialCount) : 0;
    const int materialsOffset = queue.AllocateSideBuffer(count * sizeof(RenderNodeMaterial));
    const int subsetsOffset = queue.AllocateSideBuffer(count * sizeof(int32_t));
    RenderNodeMaterial* materials =
        reinterpret_cast<RenderNodeMaterial*>(queue.GetSideBuffer(materialsOffset));
    int32_t* subsets = reinterpret_cast<int32_t*>(queue.GetSideBuffer(subsetsOffset));

    const RenderNodeMaterialServices& services = GetRenderNodeMaterialServices();
    for (size_t i = 0; i < count; ++i)
    {
        RenderNodeMaterial& entry = materials[i];
        entry.sharedData = nullptr;
        entry.passSetIndex = -1;
        const int materialID = GetMaterial(int(i));
        Object* material = materialID != 0 ? PPtrToObject(materialID) : nullptr;
        if (material != nullptr)
        {
            if (services.acquireSharedMaterialData != nullptr)
                entry.sharedData = services.acquireSharedMaterialData(*material);
            if (services.getPassSetIndex != nullptr)
                entry.passSetIndex = services.getPassSetIndex(*material, shaderLevel);
        }
        else if (services.getDefaultMaterial != nullptr && services.acquireSharedMaterialData != nullptr)
        {
            if (Object* fallback = services.getDefaultMaterial())
                entry.sharedData = services.acquireSharedMaterialData(*fallback);
        }
        subsets[i] = GetSubsetIndex(int(i));
    }

    RenderNode& node = queue.GetNode(nodeIndex);
    node.materialsOffset = materialsOffset;
    node.subsetIndicesOffset = subsetsOffset;
    if (m_PropertyBlock != nullptr)
    {
        m_PropertyBlock->AddRef();
        node.propertyBlock = m_PropertyBlock;
    }
    return nodeIndex;
}

bool BaseRenderer::UsesLightProbes(const BaseRenderer& renderer, bool probesAllowedForBlending,
                                   int passWantsProbes)
{
    const bool wanted = (renderer.m_LightProbeUsage == 1 && probesAllowedForBlending) ||
                        (renderer.m_LightProbeUsage == 2 && passWantsProbes == 1);
    return wanted && renderer.m_LightmapIndex >= kFirstNoLightmapIndex &&
           renderer.m_LightmapIndexDynamic >= kFirstNoLightmapIndex;
}

bool BaseRenderer::SampleLightProbes(BaseRenderer& renderer, const Vector3f& boundsCenter, SphericalHarmonicsL2& out)
{
    if (renderer.m_LightProbeUsage == 0) return false;
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || !settings->HasLightProbes()) return false;
    const Transform* anchor = PPtr<Transform>(renderer.m_ProbeAnchor).Resolve();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : boundsCenter;
    settings->GetInterpolatedLightProbe(position, renderer.m_LastLightProbeTetIndex, out);
    return true;
}

void GetNodeLightProbeSH(const RenderNode& node, const SphericalHarmonicsL2& defaultSH, int useProbes,
                         SphericalHarmonicsL2& out)
{
    if (useProbes == 1 && node.renderer != nullptr &&
        BaseRenderer::SampleLightProbes(*node.renderer, node.worldAABB.m_Center, out))
        return;
    out = defaultSH;
}
