#include "Runtime/Rendering/Shadows/ShadowMapJob.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

enum
{
    kFormatARGB32 = 0,
    kFormatDepth = 1,
    kFormatRGFloat = 12,
    kFormatRFloat = 14,
    kFormatRHalf = 15,
};

int NextPowerOfTwo(int value)
{
    uint32_t x = uint32_t(value) - 1u;
    x |= x >> 16;
    x |= x >> 8;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return int(x + 1u);
}

int ClampSize(int size, int lower, int upper)
{
    return size < lower ? lower : std::min(size, upper);
}

void ProjectionJob(void* userData, uint32_t)
{
    ComputeShadowProjection(*static_cast<ShadowMapJobHeader*>(userData));
}

// Lets each renderer type with preparation callbacks see its renderers among the casters.
void PrepareShadowCasterRenderers(const LightShadowCasters& casters)
{
    const RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        if (callbacks.rendererPrepare[type].count == 0)
            continue;
        dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
        for (int k = 0; k < kCullingNodeListCount; ++k)
        {
            const SceneNodeList& list = casters.parameters.nodeLists.lists[k];
            for (int i = 0; i < casters.casterCounts[k]; ++i)
            {
                BaseRenderer* renderer = list.nodes[casters.casters[k][i]].renderer;
                if (renderer != nullptr && renderer->GetRendererType() == type)
                    renderers.push_back(renderer);
            }
        }
        if (!renderers.empty())
            callbacks.rendererPrepare[type].Invoke(renderers.data(), int(renderers.size()), *camera);
    }
}
} // namespace

ShadowMapJobHeader::ShadowMapJobHeader(CullResults& results, const ActiveLight& activeLight,
                                       const MinMaxAABB& receivers)
    : cullResults(results), light(activeLight), receiverBounds(receivers),
      casters(kMemTempJobAlloc), casterParts(kMemTempJobAlloc)
{
    if (results.shadowCullData != nullptr)
        shadowCullData = *results.shadowCullData;
    for (Matrix4x4f& m : worldToShadow)
        std::fill(m.GetPtr(), m.GetPtr() + 16, 0.0f);
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0, 0, 0, -kInfinity);
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    renderNodes.Cleanup();
}

ShadowMapJobHeader* ShadowMapJobHeader::Create(CullResults& results, const ActiveLight& activeLight,
                                               const MinMaxAABB& receivers)
{
    void* block = NewWithLabel(sizeof(ShadowMapJobHeader), kMemTempJobAlloc, 16, __FILE__, __LINE__);
    return block != nullptr ? new (block) ShadowMapJobHeader(results, activeLight, receivers) : nullptr;
}

void ShadowMapJobHeader::DeleteSelf()
{
    this->~ShadowMapJobHeader();
    FreeWithLabel(this, kMemTempJobAlloc);
}

int GetShadowResolutionLevel(const SharedLightData& light)
{
    if (light.m_Shadows.m_Resolution != -1)
        return std::clamp(light.m_Shadows.m_Resolution, 0, 3);
    return std::clamp(CurrentShadowQuality().shadowResolution, 0, 3);
}

int CalculateShadowMapSize(int lightType, float targetWidth, float targetHeight, const Rectf& screenRect,
                           int resolutionShift, bool largeVideoMemory, int maxRenderTextureSize, int maxCubemapSize)
{
    const float area = std::max(screenRect.width * targetWidth, screenRect.height * targetHeight);
    switch (lightType)
    {
    case kLightDirectional:
        return ClampSize(NextPowerOfTwo(int(std::max(targetWidth, targetHeight) * 3.8f)) >> resolutionShift, 32,
                         std::min(largeVideoMemory ? 4096 : 2048, maxRenderTextureSize));
    case kLightSpot:
        return ClampSize(NextPowerOfTwo(int(2.0f * area)) >> resolutionShift, 16,
                         std::min(largeVideoMemory ? 2048 : 1024, maxRenderTextureSize));
    case kLightPoint:
        return ClampSize(NextPowerOfTwo(int(area)) >> resolutionShift, 16,
                         std::min(largeVideoMemory ? 1024 : 512, maxCubemapSize));
    default:
        return 128;
    }
}

bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool cube, int budgetKB)
{
    for (;;)
    {
        // A 16-bit depth buffer beside the colour (or depth) surface.
        double bytes = double(GetRenderTextureFormatBytesPerPixel(format)) * width * height;
        if (cube)
            bytes *= 6;
        bytes += 2.0 * width * height;
        if (bytes / 1024.0 < double(budgetKB))
            break;
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}

void SetupShadowCascadeSplits(ShadowMapJobHeader& header, const SharedLightData& light, bool orthographic,
                              float nearPlane)
{
    const QualitySetting& quality = CurrentShadowQuality();
    const float distance = header.shadowCullData.shadowDistance;
    header.resolutionShift = 3 - GetShadowResolutionLevel(light);
    header.splitFractions[0] = 0.0f;
    header.splitDistances[0] = nearPlane;
    int count = 1;
    if (light.m_Type == kLightDirectional && !orthographic)
    {
        count = UseScreenSpaceShadows() ? std::clamp(quality.shadowCascades, 1, int(kMaxShadowCascades)) : 1;
        if (count == 4)
        {
            header.splitFractions[1] = quality.shadowCascade4Split.x;
            header.splitFractions[2] = quality.shadowCascade4Split.y;
            header.splitFractions[3] = quality.shadowCascade4Split.z;
        }
        else if (count == 2)
        {
            header.splitFractions[1] = quality.shadowCascade2Split;
        }
        for (int i = 1; i < count; ++i)
            header.splitDistances[i] = nearPlane + (distance - nearPlane) * header.splitFractions[i];
    }
    header.cascadeCount = count;
    header.splitDistances[count] = distance;
    header.splitFractions[count] = 1.0f;
    for (int i = count + 1; i <= kMaxShadowCascades; ++i)
    {
        header.splitDistances[i] = header.splitDistances[i - 1] * 1.01f;
        header.splitFractions[i] = header.splitFractions[i - 1] * 1.01f;
    }
}

ShadowMapJobHeader* PrepareShadowMap(CullResults& cullResults, const ActiveLight& light,
                                     const MinMaxAABB& receiverBounds)
{
    if (receiverBounds.IsEmpty() || light.light == nullptr || cullResults.shadowCullData == nullptr ||
        cullResults.shadowCullData->camera == nullptr)
        return nullptr;
    ShadowMapJobHeader* header = ShadowMapJobHeader::Create(cullResults, light, receiverBounds);
    if (header == nullptr)
        return nullptr;
    const SharedLightData& data = *light.light;
    const Camera& camera = *header->shadowCullData.camera;
    SetupShadowCascadeSplits(*header, data, camera.GetOrthographic(), camera.GetNear());
    for (int i = header->cascadeCount; i < kMaxShadowCascades; ++i)
        std::fill(header->worldToShadow[i].GetPtr(), header->worldToShadow[i].GetPtr() + 16, 0.0f);
    header->cameraFieldOfView = camera.GetFieldOfView();
    header->cameraAspect = camera.GetAspect();

    // Casters: the culling jobs' lists, after anyone who wants to trim them.
    int casterCount = 0;
    if (LightShadowCasters* casters = light.shadowCasters)
    {
        WaitForJobGroup(casters->fence);
        IndexList lists[kCullingNodeListCount];
        for (int k = 0; k < kCullingNodeListCount; ++k)
            lists[k] = casters->GetCasters(k);
        // The callbacks see the static list, as after scene culling, and may shorten it.
        GetGlobalCallbacks().cullingFinished.Invoke(lists[0], casters->parameters.nodeLists);
        casters->casterCounts[0] = std::clamp(lists[0].size, 0, casters->casterCapacities[0]);
        for (int k = 0; k < kCullingNodeListCount; ++k)
            casterCount += casters->casterCounts[k];
        if (casterCount > 0)
        {
            for (int k = 0; k < kCullingNodeListCount; ++k)
            {
                const SceneNodeList& list = casters->parameters.nodeLists.lists[k];
                for (int i = 0; i < casters->casterCounts[k]; ++i)
                {
                    const int j = casters->casters[k][i];
                    if (BaseRenderer* renderer = list.nodes[j].renderer)
                        renderer->AddAsRenderNode(header->renderNodes, k, j, 0);
                }
            }
            PrepareShadowCasterRenderers(*casters);
        }
    }
    if (casterCount == 0 || header->renderNodes.GetNodeCount() == 0)
    {
        header->Release();
        return nullptr;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool large = caps.videoMemoryMB >= 480.0f;
    const int size = CalculateShadowMapSize(data.m_Type, header->shadowCullData.targetSize[0],
                                            header->shadowCullData.targetSize[1], light.screenRect,
                                            header->resolutionShift, large, caps.maxRenderTextureSize,
                                            caps.maxCubemapSize);
    header->width = header->height = size;

    if (data.m_Type == kLightPoint)
    {
        int format = -1;
        if (caps.hasRenderToCubemap)
        {
            for (int candidate : {kFormatRFloat, kFormatRGFloat, kFormatRHalf})
                if (caps.supportsRenderTextureFormat[candidate])
                {
                    format = candidate;
                    break;
                }
        }
        if (format < 0)
        {
            header->Release();
            return nullptr;
        }
        header->format = format;
        header->isCube = 1;
    }
    else
    {
        if (header->cascadeCount == 2)
            header->height = header->width / 2;
        header->format = caps.hasNativeShadowMap ? int(kShadowMapFormatDefault) : int(kFormatDepth);
        header->isCube = 0;
    }

    const int64_t usedKB = GetGfxDevice().GetFrameStats().GetRenderTextureBytes() / 1024;
    const int budgetKB = int((double(caps.videoMemoryMB) * 1024.0 - double(usedKB)) * 0.3);
    if (!FitShadowMapToMemoryBudget(header->width, header->height, header->format, header->isCube != 0, budgetKB))
    {
        header->Release();
        return nullptr;
    }

    EnqueueJob(header->jobFence, ProjectionJob, header);
    return header;
}

void ReleaseShadowMapJob(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    WaitForJobGroup(header->jobFence);
    if (HasGfxDevice())
        GetGfxDevice().ReleaseAsyncCommandArg(header);
    else
        header->Release();
}
