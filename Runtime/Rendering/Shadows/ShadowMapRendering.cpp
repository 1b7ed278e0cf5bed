#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/BillboardParams.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/ParallelSort.h"
#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().GetVector(index) = {value.x, value.y, value.z, value.w};
}

Vector4f GetBuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    if (!FindBuiltinVector(name, index))
        return Vector4f(0, 0, 0, 0);
    const BuiltinVector& v = device.GetBuiltinParamValues().GetVector(index);
    return Vector4f(v.x, v.y, v.z, v.w);
}

// Both devices of this player clip depth from -1 to 1, where a depth offset covers half as much.
float LocalLightBias(const ShadowMapJobHeader& header)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool minusOneToOne = caps.isGLES || caps.isDesktopGL || caps.isGLESLevelFamily;
    return minusOneToOne ? 2.0f * header.shadowBias : header.shadowBias;
}

void ClearShadowTarget(GfxDevice& device)
{
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
}

void SetCameraMatrices(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    SetDeviceCameraClipPlanes(device);
}

void DrawPoint(GfxDevice& device, ShadowMapJobHeader& header, BillboardParamsScope& billboards)
{
    const SharedLightData& light = *header.light.light;
    const Vector3f& p = header.lightPosition;
    // The billboard values first: they share their storage with other light values.
    billboards.Set(true, Matrix4x4f(), p);
    SetBuiltinVector(device, "_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / header.lightRange));
    SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
    SetBuiltinVector(device, "tovra_LightShadowBias", Vector4f(LocalLightBias(header), 0, 0, 0));
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(header.shadowMap, 0, face);
        ClearShadowTarget(device);
        if (face == 0)
            FireLightCommandBuffers(light, kLightEventBeforeShadowMap, header.passContext.keywords);
        SetCameraMatrices(device, header.cubeFaceProjections[face], header.cubeFaceViews[face]);
        Plane planes[kPlaneFrustumCount];
        ExtractFrustumPlanes(header.cubeFaceProjections[face] * header.cubeFaceViews[face], planes);
        // Only the four side planes: a caster behind the near plane still shadows the face.
        for (ShadowCasterRecord& caster : header.casters)
            caster.cascadeMask = AABBInsidePlanes(*caster.bounds, planes, 4) ? 1u : 0u;
        RenderShadowCasters(0, header);
    }
}

void DrawDirectional(GfxDevice& device, ShadowMapJobHeader& header, BillboardParamsScope& billboards)
{
    const SharedLightData& light = *header.light.light;
    const Vector3f& f = header.lightForward;
    SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(f.x, f.y, f.z, 0.0f));
    RenderTexture::SetActive(header.shadowMap);
    ClearShadowTarget(device);
    FireLightCommandBuffers(light, kLightEventBeforeShadowMap, header.passContext.keywords);
    float normalBias = header.shadowNormalBias;
    if (header.shadowType == 2 && GetGraphicsCaps().shaderCapsLevel >= 30 && UseScreenSpaceShadows() &&
        SoftShadowsAvailable())
        normalBias *= 2.5f;
    for (int row = 0; row < header.atlasRows; ++row)
        for (int column = 0; column < header.atlasColumns; ++column)
        {
            const int i = row * header.atlasColumns + column;
            const ShadowCascadeInfo& cascade = header.cascades[i];
            if (cascade.valid == 0)
                continue;
            SetCameraMatrices(device, cascade.projection, cascade.worldToLight);
            billboards.Set(false, cascade.worldToLight, Vector3f(0, 0, 0));
            const float depthScale = device.GetDeviceProjectionMatrix().Get(2, 2);
            SetBuiltinVector(device, "tovra_LightShadowBias",
                             Vector4f(-header.shadowBias * depthScale, 1.0f,
                                      normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f));
            // A single cascade keeps a ring of cleared texels so clamped lookups outside it read "lit".
            if (header.cascadeCount == 1)
                device.SetViewport(RectT<int>(column * header.cellWidth + 1, row * header.cellHeight + 1,
                                              header.cellWidth - 2, header.cellHeight - 2));
            else
                device.SetViewport(RectT<int>(column * header.cellWidth, row * header.cellHeight, header.cellWidth,
                                              header.cellHeight));
            RenderShadowCasters(i, header);
        }
}

void DrawSpot(GfxDevice& device, ShadowMapJobHeader& header, BillboardParamsScope& billboards)
{
    const SharedLightData& light = *header.light.light;
    const Vector3f& p = header.lightPosition;
    SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
    RenderTexture::SetActive(header.shadowMap);
    ClearShadowTarget(device);
    FireLightCommandBuffers(light, kLightEventBeforeShadowMap, header.passContext.keywords);
    SetCameraMatrices(device, header.spotProjection, header.spotView);
    billboards.Set(false, header.spotView, Vector3f(0, 0, 0));
    SetBuiltinVector(device, "tovra_LightShadowBias", Vector4f(LocalLightBias(header), 0, 0, 0));
    RenderShadowCasters(0, header);
}

bool FadesContinueBatch(float a, float b)
{
    if (a == 0.0f && b == 0.0f)
        return true;
    if (a < 0.0f && b < 0.0f)
        return std::fabs(a - b) <= 1e-6f;
    if (a > 0.0f && b > 0.0f)
        return int(a * 16.0f) == int(b * 16.0f);
    return false;
}

enum
{
    kStackSortEntries = 125,
    kParticleRendererFirst = 5,
    kParticleRendererLast = 8,
};
} // namespace

ShadowServices& GetShadowServices()
{
    static ShadowServices services;
    return services;
}

void FireLightCommandBuffers(const SharedLightData& light, int event, const ShaderKeywordSet& keywords)
{
    if (GetShadowServices().fireLightCommandBuffers != nullptr)
        GetShadowServices().fireLightCommandBuffers(light, event, keywords);
}

RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassRenderContext& context)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* map = pool->GetTempBuffer(header.width, header.height, kDepthFormat16, header.format,
                                             header.isCube != 0 ? kTempBufferCube : 0, kTempBufferReadWriteDefault, 1);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    // Hardware comparison where the receivers filter: the screen-space collection or soft shadows.
    const SharedLightData& light = *header.light.light;
    const bool compare = header.format == kShadowMapFormatDefault && ShadowMapComparesDepth(light.m_Shadows.m_Type);
    map->SetDepthCompareMode(compare ? 0 : 1);
    map->ApplySettings();
    header.shadowMap = map;
    header.passContext.CopyFrom(context);
    WaitForJobGroup(header.jobFence);
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsync(ExecuteShadowMapCommand, &header, header.jobFence);
    context.properties.CopyFrom(header.passContext.properties);
    return map;
}

CachedShadowMap RenderShadowMapForCache(ShadowMapJobHeader& header, PassRenderContext& context)
{
    CachedShadowMap result;
    result.shadowMap = RenderShadowMap(header, context);
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        result.worldToShadow[i] = header.worldToShadow[i];
        result.splitSphereCentersAndSquaredRadii[i] = header.splitSpheres[i];
    }
    for (int i = 0; i <= kMaxShadowCascades; ++i)
        result.splitDistances[i] = header.splitDistances[i];
    result.cascadeCount = header.cascadeCount;
    return result;
}

void ExecuteShadowMapCommand(void* argument)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(argument);
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const bool inverted = device.GetCullingInverted();
    {
        BillboardParamsScope billboards(header.passContext.keywords, device.GetBuiltinParamValues());
        if (header.lightType == kLightPoint)
            device.SetCullingInverted(true);
        // Without casters the map is still cleared: receivers then read it as lit.
        if (header.lightType == kLightPoint)
            DrawPoint(device, header, billboards);
        else if (header.lightType == kLightDirectional)
            DrawDirectional(device, header, billboards);
        else
            DrawSpot(device, header, billboards);
        device.SetCullingInverted(inverted);
        FireLightCommandBuffers(*header.light.light, kLightEventAfterShadowMap, header.passContext.keywords);
        header.renderNodes.Cleanup();
    }
    device.SetWireframe(wireframe);
}

void RenderShadowCasters(int cascade, ShadowMapJobHeader& header)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const uint32_t bit = 1u << cascade;
    const Matrix4x4f& cull = header.shadowCullData.cullingViewProjection;

    size_t count = 0;
    for (const ShadowCasterRecord& caster : header.casters)
        if ((caster.cascadeMask & bit) != 0)
            count += size_t(caster.endPart - caster.firstPart);
    ShadowCasterSortEntry stackEntries[kStackSortEntries];
    ShadowCasterSortEntry* entries = stackEntries;
    if (count >= kStackSortEntries)
        entries = static_cast<ShadowCasterSortEntry*>(
            NewWithLabel(count * sizeof(ShadowCasterSortEntry), kMemTempAlloc, 16, __FILE__, __LINE__));
    size_t n = 0;
    for (size_t c = 0; c < header.casters.size(); ++c)
    {
        const ShadowCasterRecord& caster = header.casters[c];
        if ((caster.cascadeMask & bit) == 0)
            continue;
        const Vector3f& center = caster.bounds->m_Center;
        const float z = cull.Get(2, 0) * center.x + cull.Get(2, 1) * center.y + cull.Get(2, 2) * center.z + cull.Get(2, 3);
        const float w = cull.Get(3, 0) * center.x + cull.Get(3, 1) * center.y + cull.Get(3, 2) * center.z + cull.Get(3, 3);
        const float depth = std::clamp(w != 0.0f ? z / w : 0.0f, 0.0f, 1.0f);
        const uint32_t q = uint32_t(depth * 16383.0f) & 0x3FFFu;
        const RenderNode& node = header.renderNodes.GetNode(caster.nodeIndex);
        const uint32_t sortValue = node.renderer != nullptr ? uint32_t(node.renderer->GetSortingKey()) : 0u;
        const uint32_t twoSided = (node.flags & kRenderNodeTwoSidedShadows) != 0 ? 1u : 0u;
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            const ShadowCasterPart& part = header.casterParts[size_t(p)];
            const uint32_t materialKey = part.materialData != nullptr ? part.materialData->stateKey : 0u;
            entries[n++] = ShadowCasterSortEntry{q | (sortValue << 16), (materialKey & 0x7FFFFFFFu) | (twoSided << 31),
                                                 int32_t(c), int32_t(p)};
        }
    }
    JobGroupHandle sort = SortRenderObjects<ShadowCasterSortOrder>(entries, entries + n, {});
    WaitForJobGroup(sort);
    device.GetFrameStats().GetFurtherCounter(1) += int32_t(n);

    if (n > 0)
    {
        device.SetGlobalDepthBias(1.0f, 1.0f);
        BatchRenderer batch;
        batch.SetNodeQueue(&header.renderNodes);
        PassRenderContext& context = header.passContext;
        CullMode currentCull = kCullUnknown;
        bool haveBatch = false;
        uint32_t lastMaterialKey = 0;
        uint32_t lastIdentity = 0;
        float lastFade = 0.0f;
        const ChannelAssigns* channels = nullptr;
        for (size_t e = 0; e < n; ++e)
        {
            const ShadowCasterSortEntry& entry = entries[e];
            const ShadowCasterRecord& caster = header.casters[size_t(entry.casterIndex)];
            const ShadowCasterPart& part = header.casterParts[size_t(entry.partIndex)];
            const RenderNode& node = header.renderNodes.GetNode(caster.nodeIndex);
            BaseRenderer* renderer = node.renderer;
            // The queued mesh's handle identifies what is drawn, renderer or not.
            const uint32_t identity = node.meshHandle;
            const bool twoSided = renderer != nullptr ? renderer->m_CastShadows == 2
                                                      : (node.flags & kRenderNodeTwoSidedShadows) != 0;
            const bool continues = haveBatch && entry.materialKey == lastMaterialKey && identity == lastIdentity &&
                                   FadesContinueBatch(caster.lodFade, lastFade);
            if (continues)
            {
                if (part.shader != nullptr && part.shader->IsBatchingDisabled(caster.lodFade))
                    batch.Flush();
            }
            else
            {
                batch.Flush();
                haveBatch = true;
                lastMaterialKey = entry.materialKey;
                lastIdentity = identity;
                lastFade = caster.lodFade;
                BatchRenderer::SetLODFade(device, context, caster.lodFade);
                const CullMode wanted = twoSided ? kCullOff : kCullUnknown;
                if (wanted != currentCull)
                {
                    device.SetForceCullMode(wanted);
                    currentCull = wanted;
                }
                const bool particles = node.rendererType >= kParticleRendererFirst &&
                                       node.rendererType <= kParticleRendererLast;
                const Vector4f bias = GetBuiltinVector(device, "tovra_LightShadowBias");
                if (particles)
                    SetBuiltinVector(device, "tovra_LightShadowBias", Vector4f(bias.x, bias.y, 0.0f, bias.w));
                int passIndex = 0;
                ShaderLang::Pass* pass =
                    part.shader != nullptr ? part.shader->GetShadowCasterPass(part.subShaderIndex, passIndex) : nullptr;
                channels = pass != nullptr ? ApplyPassWithMaterial(*pass, part.materialData, context, part.shader)
                                           : nullptr;
                if (particles)
                    SetBuiltinVector(device, "tovra_LightShadowBias", bias);
            }
            if (channels != nullptr)
                batch.AddFromQueue(caster.nodeIndex, part.subsetIndex, channels);
        }
        batch.Flush();
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(kCullUnknown);
    if (entries != stackEntries)
        FreeWithLabel(entries, kMemTempAlloc);
}

SLOT_CENSUS_TABLE(ShadowServices, SLOT_CENSUS_ENTRY(ShadowServices, fireLightCommandBuffers));
