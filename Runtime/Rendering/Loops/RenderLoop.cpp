#include "Runtime/Rendering/Loops/RenderLoop.h"

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Transform/Transform.h"

RenderLoop::RenderLoop(Camera* owner)
    : camera(owner), builtinTextures(this), opaqueObjects(kMemRenderer), transparentObjects(kMemRenderer)
{
}

RenderLoop* CreateRenderLoop(Camera* camera)
{
    return NewObjectWithLabel<RenderLoop>(kMemRenderer, camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    DeleteObjectWithLabel(loop, kMemRenderer);
}

RenderLoopServices& GetRenderLoopServices()
{
    static RenderLoopServices services;
    return services;
}

RenderLoopCameraData GetRenderLoopCameraData(const Camera& camera)
{
    RenderLoopCameraData data;
    data.worldToCamera = camera.GetWorldToCameraMatrix();
    data.position = camera.GetPosition();
    data.viewportRect = camera.GetPixelRectFloat();
    const int mode = camera.GetTransparencySortMode();
    data.sortByViewDepth = mode == 2 ? true : mode == 1 ? false : camera.GetOrthographic();
    return data;
}

namespace
{
int QueueOf(const Material& material, const Shader* shader, const Shader* replacement, int replacementSubShader)
{
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    const ShaderLang::RuntimeShader* runtime = nullptr;
    if (replacement != nullptr)
    {
        runtime = replacement->GetRuntimeShader();
        if (runtime != nullptr && replacementSubShader >= 0 && size_t(replacementSubShader) < runtime->subShaders.size())
            return runtime->GetSubShaderQueue(replacementSubShader);
    }
    runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->queue : 2000;
}

int16_t ClampQueue(int queue)
{
    return int16_t(queue < -32768 ? -32768 : queue > 32767 ? 32767 : queue);
}
} // namespace

void BuildRenderObjectLists(RenderLoop& loop, const RenderLoopCameraData& camera, const CullResults& cullResults)
{
    loop.worldToCamera = camera.worldToCamera;
    loop.cameraPosition = camera.position;
    loop.viewportRect = camera.viewportRect;
    loop.sortByViewDepth = camera.sortByViewDepth;
    Shader* replacement = cullResults.replacementShader;
    const int replacementTag = cullResults.replacementTag;
    loop.hasReplacementShader = replacement != nullptr;
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();

    // Neighbouring renderers mostly share a material: its object, shader and queue are kept from
    // the last record instead of being resolved through the object map again.
    struct ResolvedMaterial
    {
        int instanceID = 0;
        Material* material = nullptr;
        Shader* shader = nullptr;
        int replacementSubShader = -1;
        int16_t queue = 0;
    } last;

    const Matrix4x4f& view = loop.worldToCamera;
    const size_t nodeCount = cullResults.visibleNodes.size();
    for (size_t n = 0; n < nodeCount; ++n)
    {
        // With thousands of renderers the loop mostly waits for each one's object: the one a few
        // nodes ahead is asked for now.
        constexpr size_t kRendererDistance = 6;
        if (n + kRendererDistance < nodeCount && cullResults.visibleNodes[n + kRendererDistance].renderer != nullptr)
            cullResults.visibleNodes[n + kRendererDistance].renderer->PrefetchForDrawing();
        const VisibleNode& node = cullResults.visibleNodes[n];
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || renderer->m_CastShadows == 3)
            continue;
        const Vector3f center = node.transformInfo.worldAABB.m_Center;
        const float viewZ = view.Get(2, 0) * center.x + view.Get(2, 1) * center.y + view.Get(2, 2) * center.z +
                            view.Get(2, 3);
        float baseDistance;
        if (loop.sortByViewDepth)
        {
            baseDistance = viewZ;
        }
        else
        {
            const Vector3f d = center - loop.cameraPosition;
            baseDistance = -(d.x * d.x + d.y * d.y + d.z * d.z);
        }
        const float sortDistance = baseDistance - renderer->GetSortingDistanceOffset();
        const uint32_t lightmapIndices =
            uint32_t(renderer->m_LightmapIndex) | (uint32_t(renderer->m_LightmapIndexDynamic) << 16);
        const uint16_t oddNegative =
            (node.transformInfo.transformType & kOddNegativeScaleTransform) != 0 ? RenderObjectData::kOddNegativeScaleBit : 0;

        const int materialCount = renderer->GetMaterialCount();
        for (int i = 0; i < materialCount; ++i)
        {
            const int materialID = renderer->GetMaterial(i);
            if (materialID == 0 || materialID != last.instanceID)
            {
                last = ResolvedMaterial();
                Material* material = PPtr<Material>(materialID).Resolve();
                if (material == nullptr)
                    material = Material::GetDefaultMaterial();
                if (material == nullptr)
                    continue;
                Shader* shader = material->GetShader();
                int replacementSubShader = -1;
                if (replacement != nullptr)
                {
                    const int tagValue = replacementTag >= 0 ? material->GetTag(replacementTag) : -1;
                    replacementSubShader = FindReplacementSubShader(shader, replacement, replacementTag, tagValue);
                }
                last = {materialID, material, shader, replacementSubShader,
                        ClampQueue(QueueOf(*material, shader, replacement, replacementSubShader))};
            }
            if (replacement != nullptr && last.replacementSubShader < 0)
                continue;
            Material* material = last.material;
            Shader* shader = last.shader;
            RenderObjectData record;
            record.material = material;
            record.queue = last.queue;
            record.subsetIndex = uint16_t(renderer->GetSubsetIndex(i));
            record.subShaderIndex = uint16_t(RenderObjectData::kSubShaderNotChosen | oddNegative);
            record.materialIndex = uint16_t(i);
            record.lightmapIndices = lightmapIndices;
            record.staticBatchKey = uint32_t(renderer->GetStaticBatchKey());
            record.sortDistance = sortDistance;
            record.viewDepth = -viewZ;
            record.node = &node;
            record.shader = replacement != nullptr ? replacement : shader;
            record.secondarySortValue = uint16_t(renderer->GetSecondarySortValue());
            record.sortingKey = renderer->GetSortingKey();
            (record.queue > kMaxOpaqueRenderQueue ? loop.transparentObjects : loop.opaqueObjects).push_back(record);
        }
    }
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, CameraShadowMapCache* shadowMapCache,
                  uint8_t renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    loop.cullResults = &cullResults;
    loop.shadowCullData = cullResults.shadowCullData;
    loop.shadowMapCache = shadowMapCache;
    loop.renderFlags = renderFlags;
    for (RenderTexture*& slot : loop.builtinRenderTextures)
        slot = nullptr;
    BuildRenderObjectLists(loop, GetRenderLoopCameraData(*loop.camera), cullResults);

    device.SetSRGBWrite(GetActiveColorSpace() == 1);
    const RenderLoopServices& services = GetRenderLoopServices();

    loop.queueRangeStart = 0;
    loop.queueRangeEnd = kMaxOpaqueRenderQueue + 1;
    RenderLoopDepthTextures depth;
    if (renderingPath == kRenderPathDeferred || renderingPath == kRenderPathPrePass)
    {
        RenderObjectDataContainer forwardObjects(kMemTempAlloc);
        auto deferredLoop = renderingPath == kRenderPathDeferred ? services.deferredShadingLoop : services.legacyDeferredLoop;
        if (deferredLoop != nullptr)
            deferredLoop(loop, loop.opaqueObjects, forwardObjects, depth);
        if (!forwardObjects.empty())
        {
            // Records the deferred loop could not draw: the target's contents stay (flags 128) and
            // their depth is already in the depth buffer.
            if (services.forwardLoop != nullptr)
                services.forwardLoop(loop, forwardObjects, true, true, false, 128);
            if (services.renderObjectsIntoDepthTextures != nullptr)
                services.renderObjectsIntoDepthTextures(loop, depth, forwardObjects, true, true);
        }
    }
    else if (services.forwardLoop != nullptr)
    {
        services.forwardLoop(loop, loop.opaqueObjects, true, false, true, 0);
    }

    if (services.renderSkybox != nullptr)
        services.renderSkybox(*loop.camera);
    if (services.renderImageFilters != nullptr)
        services.renderImageFilters(loop, true);

    loop.queueRangeStart = kMaxOpaqueRenderQueue + 1;
    loop.queueRangeEnd = 5000;
    if (services.forwardLoop != nullptr)
        services.forwardLoop(loop, loop.transparentObjects, false, false, false, 0);

    // Only a deferred path hands back depth textures.
    if (depth.depthTexture != nullptr && !loop.transparentObjects.empty() &&
        services.renderObjectsIntoDepthTextures != nullptr)
        services.renderObjectsIntoDepthTextures(loop, depth, loop.transparentObjects, false, false);

    loop.cullResults = nullptr;
    loop.shadowCullData = nullptr;
    loop.shadowMapCache = nullptr;
    device.SetWireframe(wireframe);
}

void SetBuiltinRenderTexture(RenderLoop& loop, int slot, RenderTexture* texture)
{
    if (slot >= 0 && slot < kBuiltinRenderTextureCount)
        loop.builtinRenderTextures[slot] = texture;
}

RenderTexture* GetBuiltinRenderTexture(RenderLoop& loop, int slot)
{
    if (slot == kBuiltinRenderTextureCurrentTarget)
        return RenderTexture::GetActive(0);
    return slot >= 0 && slot < kBuiltinRenderTextureCount ? loop.builtinRenderTextures[slot] : nullptr;
}

void ReleaseBuiltinRenderTextures(RenderLoop& loop)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    for (RenderTexture*& slot : loop.builtinRenderTextures)
    {
        if (slot != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(slot);
        slot = nullptr;
    }
    // A grab pass grabs anew in the next render.
    ReleaseGrabTextures();
}

SLOT_CENSUS_TABLE(RenderLoopServices, SLOT_CENSUS_ENTRY(RenderLoopServices, forwardLoop),
                  SLOT_CENSUS_ENTRY(RenderLoopServices, deferredShadingLoop),
                  SLOT_CENSUS_ENTRY(RenderLoopServices, legacyDeferredLoop),
                  SLOT_CENSUS_ENTRY(RenderLoopServices, renderSkybox),
                  SLOT_CENSUS_ENTRY(RenderLoopServices, renderImageFilters),
                  SLOT_CENSUS_ENTRY(RenderLoopServices, renderObjectsIntoDepthTextures));
