#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Camera/Renderable.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
using namespace ShaderLang;

// One forward-loop call's working data.
struct ForwardLoopData
{
    ForwardLoopData() : lightBlockOffsets(kMemTempAlloc), lightBlocks(kMemTempAlloc), passEntries(kMemTempAlloc) {}

    RenderLoop* loop = nullptr;
    RenderObjectDataContainer* objects = nullptr;
    dynamic_array<uint32_t> lightBlockOffsets;
    dynamic_array<uint8_t> lightBlocks;
    dynamic_array<ForwardPassEntry> passEntries;

    const ForwardLightsBlock& Block(int objectIndex) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(lightBlocks.data() +
                                                            lightBlockOffsets[size_t(objectIndex)]);
    }
};

int PixelLightCount()
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr || quality->GetLevels().empty())
        return 4;
    return quality->GetCurrent().pixelLightCount;
}

bool IsLightmapped(uint32_t lightmapIndices)
{
    return (lightmapIndices & 0xFFFFu) < 0xFFFEu;
}

// The sub-shader the record draws with, and whether it is a vertex-lit one; -1 when none fits.
int ChooseSubShader(const RuntimeShader& runtime, bool vertexPath, bool lightmapped, bool& vertexLit)
{
    vertexLit = false;
    if (!vertexPath && runtime.pathSubShader[kPathForward] >= 0)
        return runtime.pathSubShader[kPathForward];
    vertexLit = true;
    const int index = runtime.pathSubShader[lightmapped ? kPathVertexLitLightmaps : kPathVertexLit];
    if (index >= 0)
        return index;
    return runtime.pathSubShader[kPathVertexLit];
}

bool PassApplies(const Pass& pass, bool vertexLit, bool lightmapped, bool rgbm, bool hasAddLights,
                 uint32_t optionsMask)
{
    if (pass.kind != kPassNormal)
        return false;
    const uint32_t required = pass.needsSoftVegetation != 0 ? 1u : 0u;
    if ((required & ~optionsMask) != 0)
        return false;
    const int mode = pass.state.lightMode;
    if (!vertexLit)
        return mode == kLightModeAlways || mode == kLightModeForwardBase ||
               (mode == kLightModeForwardAdd && hasAddLights);
    switch (mode)
    {
    case kLightModeAlways:
        return true;
    case kLightModeVertex:
        return !lightmapped;
    case kLightModeVertexLM:
        return lightmapped && !rgbm;
    case kLightModeVertexLMRGBM:
        return lightmapped && rgbm;
    default:
        return false;
    }
}

const ChannelAssigns* ApplyRecordPass(const RenderObjectData& record, int subShader, int passIndex, Pass& pass,
                                      PassRenderContext& context)
{
    Material& material = *record.material;
    if (record.shader == material.GetShader())
        return material.SetPass(passIndex, context, subShader);
    // A replacement shader's pass with the material's values.
    SharedMaterialData& data = material.GetSharedMaterialData();
    const ShaderKeywordSet previous = context.keywords;
    context.keywords = previous | data.keywords;
    GetGfxDevice().AddSetPassCallStats();
    const ChannelAssigns* channels = pass.ApplyPass(int(data.stateKey), &data.properties, context, record.shader);
    context.keywords = previous;
    return channels;
}

// The state compared between consecutive entries; a change ends the batch.
struct ForwardStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    const void* propertyBlock = nullptr;
    uint32_t subShader = 0xFFFFFFFFu;
    uint32_t lightmapIndices = 0;
    float lodFade = -1.0f;
    const Pass* pass = nullptr;
    const ForwardLightsBlock* lights = nullptr;
};

bool SameLights(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->addLightCount != b->addLightCount ||
        a->vertexLightCount != b->vertexLightCount ||
        std::fabs(a->lastAddLightBlend - b->lastAddLightBlend) > 1e-6f ||
        std::fabs(a->lastVertexLightBlend - b->lastVertexLightBlend) > 1e-6f)
        return false;
    const int count = a->addLightCount + a->vertexLightCount;
    for (int i = 0; i < count; ++i)
        if (a->GetLights()[i] != b->GetLights()[i])
            return false;
    return true;
}

bool SameState(const ForwardStateKey& a, const ForwardStateKey& b)
{
    return a.material == b.material && a.shader == b.shader && a.propertyBlock == b.propertyBlock &&
           a.subShader == b.subShader && a.lightmapIndices == b.lightmapIndices &&
           LODFadesMatch(a.lodFade, b.lodFade) && a.pass == b.pass && SameLights(a.lights, b.lights);
}

// The render manager's renderables of the loop's queue range, each called once per loop call.
class RenderablesInRange
{
public:
    RenderablesInRange(const RenderLoop& loop) : m_Start(loop.queueRangeStart), m_End(loop.queueRangeEnd)
    {
        if (const RenderManager* manager = GetRenderManager())
            for (const auto& [key, renderable] : manager->GetRenderables())
                if (key >= m_Start && key < m_End)
                    m_Pending.push_back({key, renderable});
    }

    // Calls those whose key is at most `queue`, in key order.
    void CallUpTo(int queue, const CullResults& results, PassRenderContext& context)
    {
        while (m_Next < m_Pending.size() && m_Pending[m_Next].first <= queue)
            m_Pending[m_Next++].second->RenderRenderable(results, context);
    }
    void CallRest(const CullResults& results, PassRenderContext& context)
    {
        CallUpTo(m_End, results, context);
    }

private:
    int m_Start, m_End;
    std::vector<std::pair<int, Renderable*>> m_Pending;
    size_t m_Next = 0;
};

void SetPerDrawDefaults(BatchRenderer& batch)
{
    static const ShaderPropertyID lightmapST = ShaderPropertyID::GetID("tovra_LightmapST");
    static const ShaderPropertyID dynamicLightmapST = ShaderPropertyID::GetID("tovra_DynamicLightmapST");
    batch.SetVector(lightmapST, Vector4f(1, 1, 0, 0));
    batch.SetVector(dynamicLightmapST, Vector4f(1, 1, 0, 0));
}

void DrawForwardObjects(ForwardLoopData& data, JobGroupHandle sortFence, bool afterDeferred, bool clearCamera,
                        bool opaque)
{
    RenderLoop& loop = *data.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    PassRenderContext& context = *GetPassRenderContext();
    const CullResults& results = *loop.cullResults;
    const RenderObjectDataContainer& objects = *data.objects;

    const bool scissorWasOn = device.IsScissorEnabled();
    const RectT<int> savedScissor = device.GetScissorRect();
    auto restoreScissor = [&]() {
        if (scissorWasOn)
            device.SetScissorRect(savedScissor);
        else
            device.DisableScissor();
    };

    const LightmapSettings* lightmaps = GetLightmapSettings();
    SetLightmapDecodeValues(lightmaps, context);
    int currentQueue = loop.queueRangeStart;
    device.SetViewMatrix(loop.worldToCamera);
    if (clearCamera)
        camera.Clear();
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
    FireCameraEvent(camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);
    WaitForJobGroup(sortFence);

    BatchRenderer batch;
    SetPerDrawDefaults(batch);
    RenderablesInRange renderables(loop);
    const bool callRenderables = loop.renderFlags == 0;

    ForwardStateKey current;
    bool haveCurrent = false;
    const ChannelAssigns* channels = nullptr;
    for (const ForwardPassEntry& entry : data.passEntries)
    {
        const RenderObjectData& record = objects[size_t(entry.objectIndex)];
        const VisibleNode& node = *record.node;
        const ForwardLightsBlock& block = data.Block(entry.objectIndex);
        if (record.queue > currentQueue)
        {
            batch.Flush();
            if (callRenderables)
                renderables.CallUpTo(record.queue, results, context);
            currentQueue = record.queue;
        }

        const int mode = int((entry.flags >> ForwardPassEntry::kLightModeShift) & 0xFF);
        const int passIndex = int(entry.flags & ForwardPassEntry::kPassIndexMask);
        const int subShader = record.subShaderIndex & RenderObjectData::kSubShaderIndexMask;
        ForwardStateKey key;
        key.material = record.material;
        key.shader = record.shader;
        key.propertyBlock = node.renderer->GetPropertyBlock();
        key.subShader = record.subShaderIndex;
        key.lightmapIndices = record.lightmapIndices;
        key.lodFade = node.lodFade;
        key.pass = entry.pass;
        key.lights = &block;

        const bool stateChanged = mode == kLightModeForwardAdd || !haveCurrent || !SameState(key, current);
        if (stateChanged)
        {
            batch.Flush();
            current = key;
            haveCurrent = true;
            BatchRenderer::SetLODFade(device, context, node.lodFade);
            BatchRenderer::SetWorldTransformSign(device, (record.subShaderIndex & RenderObjectData::kOddNegativeScaleBit) != 0);
        }
        else if (record.staticBatchKey == 0 && (afterDeferred || (entry.flags & ForwardPassEntry::kMultiPass) != 0))
        {
            batch.Flush();
        }
        else if (record.shader != nullptr && record.shader->IsBatchingDisabled(node.lodFade))
        {
            batch.Flush();
        }

        Pass& pass = *const_cast<Pass*>(entry.pass);
        if (mode == kLightModeForwardAdd)
        {
            const ActiveLight* const* lights = block.GetLights();
            for (int i = 0; i < block.addLightCount; ++i)
            {
                const ActiveLight& light = *lights[i];
                const float fade = i == block.addLightCount - 1 ? block.lastAddLightBlend : 1.0f;
                SetupForwardAddLight(*light.light, fade, context);
                const bool scissored = light.type == kLightPoint || light.type == kLightSpot;
                if (scissored)
                    SetLightScissorRect(light.screenRect, loop.viewportRect, false);
                const ChannelAssigns* addChannels = ApplyRecordPass(record, subShader, passIndex, pass, context);
                if (addChannels != nullptr)
                    batch.DrawNow(node.renderer, node, record.subsetIndex, *addChannels);
                if (scissored)
                    restoreScissor();
            }
            channels = nullptr;
            continue;
        }
        if (stateChanged)
        {
            switch (mode)
            {
            case kLightModeVertex:
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM:
                device.SetWorldMatrix(Matrix4x4f());
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                SetupVertexLights(block.vertexLightCount, block.GetVertexLights(), context);
                break;
            case kLightModeForwardBase:
                SetupForwardBaseLights(block, context);
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                break;
            default:
                WriteVertexLights(0, nullptr, context.keywords);
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                break;
            }
            channels = ApplyRecordPass(record, subShader, passIndex, pass, context);
        }
        if (channels != nullptr)
            SubmitForwardDraw(batch, node, record.subsetIndex, channels);
    }
    batch.Flush();
    restoreScissor();
    if (callRenderables)
        renderables.CallRest(results, context);
    device.SetViewMatrix(loop.worldToCamera);
    FireCameraEvent(camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}

void ForwardLoopEntry(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterDeferred,
                      bool clearCamera, uint32_t setupFlags)
{
    RenderForwardLoop(loop, objects, opaque, afterDeferred, clearCamera, setupFlags);
}

void InstallForwardLoopHook(void*)
{
    InstallForwardRenderLoop();
}

void RemoveForwardLoopHook(void*)
{
    if (GetRenderLoopServices().forwardLoop == ForwardLoopEntry)
        GetRenderLoopServices().forwardLoop = nullptr;
}

InitCleanupRegistrar s_ForwardLoopRegistrar(InstallForwardLoopHook, RemoveForwardLoopHook);
} // namespace

void SubmitForwardDraw(BatchRenderer& batch, const VisibleNode& node, int subsetIndex, const ChannelAssigns* channels)
{
    batch.Add(node.renderer, node, subsetIndex, channels);
}

void InstallForwardRenderLoop()
{
    GetRenderLoopServices().forwardLoop = ForwardLoopEntry;
}

void RenderForwardLoop(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterDeferred,
                       bool clearCamera, uint32_t setupFlags)
{
    (void)setupFlags; // the target is set up again only after shadow maps, which come with shadows
    if (loop.cullResults == nullptr || GetPassRenderContext() == nullptr)
        return;
    CullResults& results = *loop.cullResults;
    const bool vertexPath = results.parameters.renderingPath == 0;
    const int pixelLights = vertexPath ? 0 : PixelLightCount();
    const uint32_t optionsMask = GetCurrentSoftVegetation() ? 1u : 0u;
    // Neither device here selects RGBM-encoded lightmaps.
    const bool rgbm = false;
    WaitForJobGroup(results.lightListFence);

    ForwardLoopData data;
    data.loop = &loop;
    data.objects = &objects;
    data.lightBlockOffsets.resize_uninitialized(objects.size());
    data.lightBlocks.reserve(objects.size() * (sizeof(ForwardLightsBlock) + 4 * sizeof(void*)));
    data.passEntries.reserve(objects.size() * 2);

    ForwardLightSelectionSettings settings;
    settings.maxPixelLights = pixelLights;
    if (const RenderSettings* renderSettings = GetRenderSettings())
        settings.ambientSH = renderSettings->GetFinalAmbientProbe();
    const VisibleNode* nodes = results.visibleNodes.data();
    const size_t nodeCount = results.visibleNodes.size();
    const bool haveLightLists = results.objectLightOffsets.size() > nodeCount;

    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& record = objects[i];
        data.lightBlockOffsets[i] = 0;
        const RuntimeShader* runtime = record.shader != nullptr ? record.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || record.material == nullptr || record.node == nullptr)
            continue;
        const bool lightmapped = IsLightmapped(record.lightmapIndices);
        uint8_t flags = lightmapped ? kForwardLightsLightmapped : 0;
        bool vertexLit = false;
        int subShader = record.subShaderIndex & RenderObjectData::kSubShaderIndexMask;
        if (subShader == RenderObjectData::kSubShaderNotChosen)
        {
            subShader = ChooseSubShader(*runtime, vertexPath, lightmapped, vertexLit);
            if (subShader < 0 || size_t(subShader) >= runtime->subShaders.size())
                continue;
            record.subShaderIndex =
                uint16_t((record.subShaderIndex & RenderObjectData::kOddNegativeScaleBit) | uint16_t(subShader));
        }
        else
        {
            if (size_t(subShader) >= runtime->subShaders.size())
                continue;
            vertexLit = vertexPath || (runtime->subShaders[size_t(subShader)]->pathMask & (1 << kPathForward)) == 0;
        }
        const SubShader& chosen = *runtime->subShaders[size_t(subShader)];
        if (vertexLit)
            flags |= kForwardLightsVertexLit;
        else if (chosen.hasForwardAddPass == 0)
            flags |= kForwardLightsNoAddLights;
        settings.flags = flags;

        const ObjectLightEntry* lights = nullptr;
        int lightCount = 0;
        const size_t nodeIndex = size_t(record.node - nodes);
        if (haveLightLists && nodeIndex < nodeCount)
        {
            const int first = results.objectLightOffsets[nodeIndex];
            lightCount = results.objectLightOffsets[nodeIndex + 1] - first;
            lights = results.objectLightIndices.data() + first;
        }
        ForwardLightsObject object;
        object.renderer = record.node->renderer;
        object.worldPosition = record.node->transformInfo.worldAABB.m_Center;
        object.boundsExtent = record.node->transformInfo.worldAABB.m_Extent;
        object.hasFadingLights = record.node->hasFadingLights != 0;
        const size_t offset = SelectForwardLights(data.lightBlocks, lights, lightCount, results.activeLights, object,
                                                  settings);
        data.lightBlockOffsets[i] = uint32_t(offset);
        const ForwardLightsBlock& block = data.Block(int(i));

        int applying = 0;
        for (const Pass* pass : chosen.passes)
            if (PassApplies(*pass, vertexLit, lightmapped, rgbm, block.addLightCount > 0, optionsMask) && ++applying == 2)
                break;
        bool first = true;
        for (size_t p = 0; p < chosen.passes.size(); ++p)
        {
            const Pass* pass = chosen.passes[p];
            if (!PassApplies(*pass, vertexLit, lightmapped, rgbm, block.addLightCount > 0, optionsMask))
                continue;
            ForwardPassEntry entry;
            entry.pass = pass;
            entry.objectIndex = int32_t(i);
            entry.flags = uint32_t(p) | (uint32_t(pass->state.lightMode) << ForwardPassEntry::kLightModeShift);
            if (first)
                entry.flags |= ForwardPassEntry::kFirstPass;
            if (applying >= 2)
                entry.flags |= ForwardPassEntry::kMultiPass;
            first = false;
            data.passEntries.push_back(entry);
        }
    }

    ForwardSortContext sortContext;
    sortContext.objects = objects.data();
    // Both devices of this player remove hidden surfaces themselves: opaque objects need no
    // front-to-back order.
    sortContext.frontToBack = false;
    ForwardPassEntry* begin = data.passEntries.begin();
    ForwardPassEntry* end = data.passEntries.end();
    const JobGroupHandle fence = opaque ? SortRenderObjects<ForwardOpaqueSortOrder>(begin, end, sortContext)
                                        : SortRenderObjects<ForwardTransparentSortOrder>(begin, end, sortContext);
    DrawForwardObjects(data, fence, afterDeferred, clearCamera, opaque);
}
