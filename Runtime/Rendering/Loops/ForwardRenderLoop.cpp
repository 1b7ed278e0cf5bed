#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"
#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Loops/ObjectShaderData.h"
#include "Runtime/Rendering/Loops/RecordStateKey.h"
#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Rendering/Shadows/ShadowReceiverVolume.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
using namespace ShaderLang;

// Forward lists up to this long are sorted without jobs (see RenderForwardLoop's sort).
constexpr ptrdiff_t kForwardSortMaxEntriesHere = 20000;

// A shadow-casting light of this loop call with the receivers it shades.
struct ShadowedLight
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowTexture = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
    CachedShadowMap* cached = nullptr;
    ShadowMapJobHeader* job = nullptr;
    // Receivers read the collected screen-space texture.
    bool screenSpace = false;
};

// Whether two light blocks hold the same values bit for bit (their padding aside).
bool SameBits(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    return a.mainLight == b.mainLight && a.addLightCount == b.addLightCount &&
           a.vertexLightCount == b.vertexLightCount && a.lightSlots == b.lightSlots &&
           std::memcmp(&a.lastAddLightBlend, &b.lastAddLightBlend, sizeof(float)) == 0 &&
           std::memcmp(&a.lastVertexLightBlend, &b.lastVertexLightBlend, sizeof(float)) == 0 &&
           std::memcmp(a.sh.sh, b.sh.sh, sizeof a.sh.sh) == 0 &&
           std::memcmp(a.GetLights(), b.GetLights(), sizeof(const ActiveLight*) * size_t(a.lightSlots)) == 0;
}

// One forward-loop call's working data.
struct ForwardLoopData
{
    ForwardLoopData() : lightBlockOffsets(kMemTempAlloc), lightBlocks(kMemTempAlloc), passEntries(kMemTempAlloc) {}
    ~ForwardLoopData()
    {
        // Whatever path ends the call, each job reference is given back once.
        ReleaseShadowMapJob(mainShadowLight.job);
        for (ShadowedLight& light : otherShadowLights)
            ReleaseShadowMapJob(light.job);
    }

    RenderLoop* loop = nullptr;
    RenderObjectDataContainer* objects = nullptr;
    dynamic_array<uint32_t> lightBlockOffsets;
    dynamic_array<uint8_t> lightBlocks;
    dynamic_array<ForwardPassEntry> passEntries;
    ShadowedLight mainShadowLight;
    std::vector<ShadowedLight> otherShadowLights;
    float shadowFadeNear = 0.0f;
    float shadowFadeFar = 0.0f;
    bool shadowsOn = false;

    bool HasShadowedLights() const { return mainShadowLight.light != nullptr || !otherShadowLights.empty(); }
    ShadowedLight* FindShadowedLight(const ActiveLight* light)
    {
        if (light == nullptr)
            return nullptr;
        if (mainShadowLight.light == light)
            return &mainShadowLight;
        for (ShadowedLight& other : otherShadowLights)
            if (other.light == light)
                return &other;
        return nullptr;
    }

    const ForwardLightsBlock& Block(int objectIndex) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(lightBlocks.data() +
                                                            lightBlockOffsets[size_t(objectIndex)]);
    }

    // The block just written at `offset` (the buffer's last), or an equal one written shortly
    // before it, which then takes its place. Neighbouring objects are mostly lit alike: sharing
    // their block keeps the drawing's reads of it in the cache, and two entries with one block
    // compare their lights by address.
    size_t ShareLightBlock(size_t offset)
    {
        const auto& written = *reinterpret_cast<const ForwardLightsBlock*>(lightBlocks.data() + offset);
        for (size_t recent : recentBlocks)
        {
            if (recent != kNoBlock &&
                SameBits(*reinterpret_cast<const ForwardLightsBlock*>(lightBlocks.data() + recent), written))
            {
                lightBlocks.resize_uninitialized(offset);
                return recent;
            }
        }
        recentBlocks[nextRecentBlock] = offset;
        nextRecentBlock = (nextRecentBlock + 1) % kRecentBlockCount;
        return offset;
    }

    static constexpr size_t kNoBlock = ~size_t(0);
    static constexpr size_t kRecentBlockCount = 4;
    size_t recentBlocks[kRecentBlockCount] = {kNoBlock, kNoBlock, kNoBlock, kNoBlock};
    size_t nextRecentBlock = 0;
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
    // The record holds its material's shader already: compared by identity first, not looked up
    // again for every draw.
    if (record.shader != nullptr && (record.shader->GetInstanceID() == material.GetShaderPPtr().GetInstanceID() ||
                                     record.shader == material.GetShader()))
        return material.SetPass(passIndex, context, subShader, record.shader);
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
    RecordStateKey record;
    const Pass* pass = nullptr;
    const ForwardLightsBlock* lights = nullptr;
    // Receivers and non-receivers of the same material differ in their shadow keywords.
    bool receivesShadows = false;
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
    return a.record.MatchesWithinFadeStep(b.record) && a.pass == b.pass && SameLights(a.lights, b.lights) &&
           a.receivesShadows == b.receivesShadows;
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

bool CastsShadows(const ActiveLight* light)
{
    return light != nullptr && light->light != nullptr && light->shadowCasters != nullptr &&
           light->light->m_Shadows.m_Type != 0;
}

void GrowBounds(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.m_Center - box.m_Extent);
    bounds.Encapsulate(box.m_Center + box.m_Extent);
}

// Adds the object's bounds to a light other than the main shadowed one; point and spot lights
// wholly beyond the shadow distance are left out.
void AddOtherShadowReceiver(ForwardLoopData& data, const ActiveLight* light, const AABB& box)
{
    for (ShadowedLight& other : data.otherShadowLights)
        if (other.light == light)
        {
            GrowBounds(other.receiverBounds, box);
            return;
        }
    const ShadowCullData* shadow = data.loop->cullResults->shadowCullData;
    if (light->type != kLightDirectional && shadow != nullptr)
    {
        const float along = Dot(light->position - shadow->cameraPosition, shadow->viewDirection);
        if (along - light->range > shadow->shadowDistance)
            return;
    }
    ShadowedLight added;
    added.light = light;
    GrowBounds(added.receiverBounds, box);
    data.otherShadowLights.push_back(added);
}

void AddShadowReceiver(ForwardLoopData& data, const ForwardLightsBlock& block, const AABB& box, bool addShadows,
                       bool addPassHandlesShadows)
{
    const ActiveLight* main = block.mainLight;
    if (CastsShadows(main))
    {
        if (data.mainShadowLight.light == nullptr && main->type == kLightDirectional)
            data.mainShadowLight.light = main;
        if (data.mainShadowLight.light == main)
            GrowBounds(data.mainShadowLight.receiverBounds, box);
        else
            AddOtherShadowReceiver(data, main, box);
    }
    if (!addShadows || !addPassHandlesShadows)
        return;
    const ActiveLight* const* lights = block.GetLights();
    for (int i = 0; i < block.addLightCount; ++i)
    {
        const ActiveLight* light = lights[i];
        if (light == main || !CastsShadows(light) || light->isOnScreen == 0)
            continue;
        if (data.mainShadowLight.light == light)
            GrowBounds(data.mainShadowLight.receiverBounds, box);
        else
            AddOtherShadowReceiver(data, light, box);
    }
}

void PrepareShadowedLight(ForwardLoopData& data, ShadowedLight& shadowed)
{
    CameraShadowMapCache* cache = data.loop->shadowMapCache;
    shadowed.cached = cache != nullptr ? cache->Find(shadowed.light->light->m_OwnerID) : nullptr;
    if (shadowed.cached != nullptr)
    {
        shadowed.shadowTexture = shadowed.cached->shadowMap;
        shadowed.worldToShadow = shadowed.cached->worldToShadow[0];
        return;
    }
    MinMaxAABB& bounds = shadowed.receiverBounds;
    bounds.m_Min = bounds.m_Min - Vector3f(0.01f, 0.01f, 0.01f);
    bounds.m_Max = bounds.m_Max + Vector3f(0.01f, 0.01f, 0.01f);
    shadowed.job = PrepareShadowMap(*data.loop->cullResults, *shadowed.light, bounds);
}

void PrepareForwardShadows(ForwardLoopData& data)
{
    if (data.mainShadowLight.light != nullptr)
    {
        PrepareShadowedLight(data, data.mainShadowLight);
        if (data.mainShadowLight.cached == nullptr && data.mainShadowLight.job == nullptr)
            data.mainShadowLight = ShadowedLight();
    }
    for (ShadowedLight& other : data.otherShadowLights)
        PrepareShadowedLight(data, other);
}

// The built-ins a shadow receiver's draws read, found by name once.
struct ShadowReceiverBuiltins
{
    int world2Shadow = BuiltinMatrixIndex("_World2Shadow");
    int lightPositionRange = BuiltinVectorIndex("_LightPositionRange");
    int lightmapFade = BuiltinVectorIndex("tovra_LightmapFade");
    int lightShadowData = BuiltinVectorIndex("_LightShadowData");
    int shadowOffsets[4] = {BuiltinVectorIndex("_ShadowOffsets0"), BuiltinVectorIndex("_ShadowOffsets1"),
                            BuiltinVectorIndex("_ShadowOffsets2"), BuiltinVectorIndex("_ShadowOffsets3")};
};

void SetupShadowReceiver(ForwardLoopData& data, const ShadowedLight& shadowed, PassRenderContext& context)
{
    static const ShaderPropertyID shadowMapTexture = ShaderPropertyID::GetID("_ShadowMapTexture");
    static const ShadowReceiverBuiltins indices;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    auto setVector = [&](int index, const Vector4f& v) { SetBuiltinVector(builtins, index, {v.x, v.y, v.z, v.w}); };
    SetBuiltinMatrix(builtins, indices.world2Shadow, shadowed.worldToShadow);
    RenderTexture* texture = shadowed.shadowTexture;
    texture->SetTextureProperty(context.properties, shadowMapTexture);
    const SharedLightData& light = *shadowed.light->light;
    if (light.m_Type == kLightPoint)
    {
        const Vector3f p = light.m_LocalToWorld.GetPosition();
        setVector(indices.lightPositionRange, Vector4f(p.x, p.y, p.z, 1.0f / light.m_Range));
    }
    const Vector4f shadowData = ComputeLightShadowData(data.loop->camera->GetFar(), light.m_Shadows.m_Strength,
                                                       data.shadowFadeNear, data.shadowFadeFar);
    setVector(indices.lightmapFade, shadowData);
    setVector(indices.lightShadowData, shadowData);
    const float e = 0.5f / float(texture->GetWidth()), d = 0.5f / float(texture->GetHeight());
    setVector(indices.shadowOffsets[0], Vector4f(-e, -d, 0, 0));
    setVector(indices.shadowOffsets[1], Vector4f(e, -d, 0, 0));
    setVector(indices.shadowOffsets[2], Vector4f(-e, d, 0, 0));
    setVector(indices.shadowOffsets[3], Vector4f(e, d, 0, 0));
}

void SetReceiverKeywords(const ShadowedLight& shadowed, bool soft, PassRenderContext& context)
{
    const SharedLightData& light = *shadowed.light->light;
    SetShadowKeywords(context.keywords, light.m_Type, light.m_Shadows.m_Type, shadowed.screenSpace ? 1 : 0, soft);
}

void RenderLightShadowMap(ForwardLoopData& data, ShadowedLight& shadowed, bool soft, PassRenderContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const SharedLightData& light = *shadowed.light->light;
    Camera& camera = *data.loop->camera;
    SetShadowKeywords(context.keywords, light.m_Type, light.m_Shadows.m_Type, 0, soft);
    device.SetViewMatrix(data.loop->worldToCamera);
    CachedShadowMap result;
    if (shadowed.cached != nullptr)
        result = *shadowed.cached;
    else if (shadowed.job != nullptr)
        result = RenderShadowMapForCache(*shadowed.job, context);
    shadowed.shadowTexture = result.shadowMap;
    shadowed.worldToShadow = result.worldToShadow[0];
    if (!UseScreenSpaceShadows() || result.shadowMap == nullptr || light.m_Type != kLightDirectional)
        SetShadowsOffKeyword(context.keywords);
    else if (shadowed.cached == nullptr)
    {
        SetShadowKeywords(context.keywords, kLightDirectional, light.m_Shadows.m_Type, 0, soft);
        RenderTexture::SetActive(camera.GetCurrentTargetTexture());
        SetupShadowReceiver(data, shadowed, context);
        SetupShadowCascadeParams(device, result.worldToShadow, result.cascadeCount, result.splitDistances,
                                 result.splitSphereCentersAndSquaredRadii, context.keywords);
        SetupForwardAddLight(light, 1.0f, context);
        result.shadowMap = CollectScreenSpaceShadows(camera, light, result.shadowMap, light.m_Shadows.m_Type,
                                                     context);
        shadowed.shadowTexture = result.shadowMap;
        shadowed.screenSpace = result.shadowMap != nullptr;
    }
    else
        shadowed.screenSpace = true;
    if (shadowed.cached == nullptr && result.shadowMap != nullptr && data.loop->shadowMapCache != nullptr)
        data.loop->shadowMapCache->Insert(light.m_OwnerID, result);
}

bool ReceivesShadows(const ForwardLoopData& data, const VisibleNode& node)
{
    const ShadowCullData* shadow = data.loop->cullResults->shadowCullData;
    return data.HasShadowedLights() && shadow != nullptr && node.renderer->m_ReceiveShadows &&
           IsInShadowReceiverVolume(*shadow, node.transformInfo.worldAABB);
}

void DrawForwardObjects(ForwardLoopData& data, JobGroupHandle sortFence, bool afterDeferred, bool clearCamera,
                        bool opaque, uint32_t setupFlags)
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
    // A run of additive draws lit by local lights keeps the scissor on between them: turning it off
    // after each draw only to turn it on again costs the driver a state change per draw.
    bool lightScissorOn = false;
    auto endLightScissor = [&]() {
        if (!lightScissorOn) return;
        restoreScissor();
        lightScissorOn = false;
    };

    SetShadowsOffKeyword(context.keywords);
    const bool soft = SoftShadowsAvailable();
    {
        const ShadowFadeParameters fade = GetShadowFadeParameters(camera);
        int index = -1;
        if (FindBuiltinVector("tovra_ShadowFadeCenterAndType", index))
            device.GetBuiltinParamValues().GetVector(index) = {fade.center.x, fade.center.y, fade.center.z,
                                                               float(fade.type)};
        data.shadowFadeNear = fade.distance;
        data.shadowFadeFar = fade.radius;
    }
    if (data.mainShadowLight.light != nullptr)
        RenderLightShadowMap(data, data.mainShadowLight, soft, context);
    for (ShadowedLight& other : data.otherShadowLights)
        RenderLightShadowMap(data, other, soft, context);
    if (data.HasShadowedLights())
    {
        CameraRenderingParams params;
        params.worldToCamera = loop.worldToCamera;
        params.projection = camera.GetProjectionMatrix();
        params.worldPosition = loop.cameraPosition;
        camera.SetupRender(context, params, int(setupFlags) | Camera::kRenderFlagSetTarget);
        SetShadowsOffKeyword(context.keywords);
    }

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

    const size_t entryCount = data.passEntries.size();
    BatchRenderer batch;
    ObjectShaderDataState objectData;
    ReflectionProbeBlendData defaultProbes{};
    const ReflectionProbes* probeManager = GetReflectionProbes();
    if (probeManager != nullptr)
        probeManager->GetDefaultProbeData(defaultProbes);
    if (entryCount == 0)
        WriteObjectDefaultsToDevice(objectData.currentSH, defaultProbes);
    else
    {
        // The set-up below writes some twenty built-ins into the empty sheet: room for them up
        // front instead of a reallocation of the values at each one.
        batch.GetProperties().ReserveProperties(32, 32 * sizeof(Vector4f));
        SetLightmapSTIdentity(objectData, batch);
        SetSHCoefficients(batch, objectData.currentSH);
        SetReflectionProbeDataIfChanged(objectData, batch, defaultProbes);
    }
    // Without cube probes every renderer takes the defaults just set: choosing and comparing its
    // probes per draw would only find them again.
    const bool probesVary = probeManager != nullptr && !probeManager->GetCubeBounds().empty();
    RenderablesInRange renderables(loop);
    const bool callRenderables = loop.renderFlags == 0;

    ForwardStateKey current;
    bool haveCurrent = false;
    const ChannelAssigns* channels = nullptr;
    // The pass applied for the last additive draw of one light without shadow keywords: the next
    // additive draw of the same record state and light finds the program, its uniforms and the
    // light's set-up as they are and draws with them. Only the object's own built-ins change, and
    // those are uploaded at the draw.
    const ChannelAssigns* addChannels = nullptr;
    for (size_t entryIndex = 0; entryIndex < entryCount; ++entryIndex)
    {
        {
            // Every entry reads its record, then its visible node, its renderer and its light
            // block, each found through the one before. With thousands of objects these are no
            // longer in the caches and the loop would mostly wait for them: each is asked for a
            // few entries ahead, once the pointer leading to it has arrived. (Written in the loop
            // itself: a function holding only prefetches is dropped as having no effect.)
            constexpr size_t kRecordDistance = 12, kNodeDistance = 8, kRendererDistance = 4, kDrawFieldsDistance = 2;
            const ForwardPassEntry* entries = data.passEntries.data();
            if (entryIndex + kRecordDistance < entryCount)
                __builtin_prefetch(&objects[size_t(entries[entryIndex + kRecordDistance].objectIndex)]);
            if (entryIndex + kNodeDistance < entryCount)
            {
                const size_t ahead = size_t(entries[entryIndex + kNodeDistance].objectIndex);
                if (const char* node = reinterpret_cast<const char*>(objects[ahead].node))
                    for (size_t offset = 0; offset < sizeof(VisibleNode); offset += 64)
                        __builtin_prefetch(node + offset);
                __builtin_prefetch(data.lightBlocks.data() + data.lightBlockOffsets[ahead]);
            }
            if (entryIndex + kRendererDistance < entryCount)
            {
                const VisibleNode* node = objects[size_t(entries[entryIndex + kRendererDistance].objectIndex)].node;
                if (node != nullptr && node->renderer != nullptr)
                    node->renderer->PrefetchForDrawing();
            }
            if (entryIndex + kDrawFieldsDistance < entryCount)
            {
                // A mesh renderer's draw reads its mesh from a line of its own, far past the base
                // fetched above; once that base has arrived, its exact class tells where it is.
                const VisibleNode* node = objects[size_t(entries[entryIndex + kDrawFieldsDistance].objectIndex)].node;
                if (const MeshRenderer* mesh = AsExactMeshRenderer(node != nullptr ? node->renderer : nullptr))
                    mesh->PrefetchForBatching();
            }
        }
        const ForwardPassEntry& entry = data.passEntries[entryIndex];
        const RenderObjectData& record = objects[size_t(entry.objectIndex)];
        const VisibleNode& node = *record.node;
        const ForwardLightsBlock& block = data.Block(entry.objectIndex);
        const int mode = int((entry.flags >> ForwardPassEntry::kLightModeShift) & 0xFF);
        if (mode != kLightModeForwardAdd)
        {
            endLightScissor();
            addChannels = nullptr;
        }
        if (record.queue > currentQueue)
        {
            batch.Flush();
            endLightScissor();
            addChannels = nullptr;
            if (callRenderables)
                renderables.CallUpTo(record.queue, results, context);
            currentQueue = record.queue;
        }

        const int passIndex = int(entry.flags & ForwardPassEntry::kPassIndexMask);
        const int subShader = record.subShaderIndex & RenderObjectData::kSubShaderIndexMask;
        ForwardStateKey key;
        key.record = RecordStateKey::Of(record);
        key.pass = entry.pass;
        key.lights = &block;
        const bool receives = ReceivesShadows(data, node);
        key.receivesShadows = receives;

        const bool sameAddState = addChannels != nullptr && key.record == current.record && key.pass == current.pass &&
                                  SameLights(key.lights, current.lights) && key.receivesShadows == current.receivesShadows;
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

        SetLightmapST(objectData, batch, *node.renderer, record.staticBatchKey);
        SetSHCoefficientsIfChanged(objectData, batch, block.sh);
        if (probesVary)
        {
            ReflectionProbeBlendData probes{};
            GetRendererReflectionProbeData(*node.renderer, node.transformInfo.worldAABB, defaultProbes, probes);
            SetReflectionProbeDataIfChanged(objectData, batch, probes);
        }

        Pass& pass = *const_cast<Pass*>(entry.pass);
        if (mode == kLightModeForwardAdd)
        {
            const ActiveLight* const* lights = block.GetLights();
            const ChannelAssigns* previous = addChannels;
            const bool reuse = sameAddState && block.addLightCount == 1;
            addChannels = nullptr;
            for (int i = 0; i < block.addLightCount; ++i)
            {
                const ActiveLight& light = *lights[i];
                const bool scissored = light.type == kLightPoint || light.type == kLightSpot;
                const ShadowedLight* shadowed = receives && CastsShadows(&light) ? data.FindShadowedLight(&light) : nullptr;
                const bool shadowKeywords = shadowed != nullptr && shadowed->shadowTexture != nullptr;
                if (reuse && !shadowKeywords)
                {
                    // The light and its scissor rectangle are those of the last draw.
                    addChannels = previous;
                    batch.DrawNow(node.renderer, node, record.subsetIndex, *previous);
                    continue;
                }
                const float fade = i == block.addLightCount - 1 ? block.lastAddLightBlend : 1.0f;
                SetupForwardAddLight(*light.light, fade, context);
                if (scissored)
                    SetLightScissorRect(light.screenRect, loop.viewportRect, false);
                else
                    endLightScissor();
                lightScissorOn = lightScissorOn || scissored;
                if (shadowKeywords)
                {
                    SetupShadowReceiver(data, *shadowed, context);
                    SetReceiverKeywords(*shadowed, soft, context);
                }
                const ChannelAssigns* applied = ApplyRecordPass(record, subShader, passIndex, pass, context);
                if (applied != nullptr)
                    batch.DrawNow(node.renderer, node, record.subsetIndex, *applied);
                if (shadowKeywords)
                    SetShadowsOffKeyword(context.keywords);
                else if (block.addLightCount == 1)
                    addChannels = applied;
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
            {
                SetupForwardBaseLights(block, context);
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                const ShadowedLight* shadowed = receives && CastsShadows(block.mainLight)
                                                    ? data.FindShadowedLight(block.mainLight)
                                                    : nullptr;
                if (shadowed != nullptr && shadowed->shadowTexture != nullptr)
                {
                    SetupShadowReceiver(data, *shadowed, context);
                    SetReceiverKeywords(*shadowed, soft, context);
                }
                break;
            }
            default:
                WriteVertexLights(0, nullptr, context.keywords);
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                break;
            }
            channels = ApplyRecordPass(record, subShader, passIndex, pass, context);
        }
        if (channels != nullptr)
            SubmitForwardDraw(batch, node, record.subsetIndex, channels);
        if (mode == kLightModeForwardBase)
            SetShadowsOffKeyword(context.keywords);
    }
    batch.Flush();
    SetShadowsOffKeyword(context.keywords);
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
    const BuildSettings* build = GetBuildSettingsPtr();
    data.shadowsOn = opaque && !vertexPath && results.shadowCullData != nullptr &&
                     ShadowsAvailable(kLightSpot) && loop.camera != nullptr;
    const bool addShadows = data.shadowsOn && (build == nullptr || build->hasLocalLightShadows);

    for (size_t i = 0; i < objects.size(); ++i)
    {
        // The light selection reads each record's visible node and renderer: asked for ahead, as
        // in the drawing.
        constexpr size_t kNodeDistance = 8, kRendererDistance = 4;
        if (i + kNodeDistance < objects.size())
            if (const char* node = reinterpret_cast<const char*>(objects[i + kNodeDistance].node))
                for (size_t offset = 0; offset < sizeof(VisibleNode); offset += 64)
                    __builtin_prefetch(node + offset);
        if (i + kRendererDistance < objects.size())
        {
            const VisibleNode* node = objects[i + kRendererDistance].node;
            if (node != nullptr && node->renderer != nullptr)
                node->renderer->PrefetchForDrawing();
        }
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
        const size_t offset = data.ShareLightBlock(
            SelectForwardLights(data.lightBlocks, lights, lightCount, results.activeLights, object, settings));
        data.lightBlockOffsets[i] = uint32_t(offset);
        const ForwardLightsBlock& block = data.Block(int(i));
        const AABB& worldBounds = record.node->transformInfo.worldAABB;
        if (data.shadowsOn && record.node->renderer->m_ReceiveShadows &&
            IsInShadowReceiverVolume(*results.shadowCullData, worldBounds))
            AddShadowReceiver(data, block, worldBounds, addShadows, chosen.hasForwardAddPass != 0);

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
    // The forward list is sorted on this thread: the camera set-up between the sort and its wait is
    // too short to hide a worker's wake-up, and the driver's raster threads want the same cores
    // (measured on the cube grid's lists of up to 20,000 entries). Who sorts a part never changes the order.
    const int maxJobs = end - begin <= kForwardSortMaxEntriesHere ? 0 : -1;
    JobGroupHandle fence;
    if (opaque && maxJobs == 0)
        SortForwardOpaqueHere(begin, end, sortContext);
    else if (opaque)
        fence = SortRenderObjects<ForwardOpaqueSortOrder>(begin, end, sortContext, maxJobs);
    else
        fence = SortRenderObjects<ForwardTransparentSortOrder>(begin, end, sortContext, maxJobs);
    PrepareForwardShadows(data);
    DrawForwardObjects(data, fence, afterDeferred, clearCamera, opaque, setupFlags);
}
