#include "Runtime/Rendering/Loops/DeferredShadingLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Loops/ObjectShaderData.h"
#include "Runtime/Rendering/Loops/RecordStateKey.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Rendering/Shadows/ShadowMapJob.h"
#include "Runtime/Rendering/Shadows/ShadowMapRendering.h"
#include "Runtime/Rendering/Shadows/ShadowQuality.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
const float kUnbounded = std::numeric_limits<float>::infinity();

enum
{
    kStencilCompareEqual = 3,
    kStencilCompareNotEqual = 6,
    kStencilCompareAlways = 8,
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpInvert = 5,
    kDepthLessEqual = 4,
    kDepthGreater = 5,
    kRasterCullNone = 0,
    kRasterCullFront = 1,
    kRasterCullBack = 2,
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kClearFlagsNothing = 4,
};

// The camera events of this path.
enum
{
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
};

Object* s_DeferredMaterial = nullptr;

void SetBuiltinVector(const char* name, const Vector4f& v)
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        GetGfxDevice().GetBuiltinParamValues().GetVector(index) = {v.x, v.y, v.z, v.w};
}

void SetBuiltinMatrix(const char* name, const Matrix4x4f& m)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index))
        GetGfxDevice().GetBuiltinParamValues().GetMatrix(index) = m;
}

void GiveBack(RenderTexture*& texture)
{
    if (texture != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManager())
            pool->ReleaseTempBuffer(texture);
    texture = nullptr;
}

RenderTexture* TakeTarget(int width, int height, int depthFormat, int format, int readWrite, const char* name)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(width, height, depthFormat, format, 0, readWrite, 1)
                                             : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    if (!texture->EnsureCreated())
    {
        pool->ReleaseTempBuffer(texture);
        return nullptr;
    }
    return texture;
}

void SetTargets(int count, RenderTexture** textures, RenderTexture& depthOwner, uint32_t flags)
{
    RenderSurfaceBase* colors[4] = {};
    for (int i = 0; i < count; ++i)
        colors[i] = textures[i]->GetColorSurface();
    RenderTexture::SetRenderTargets(count, colors, depthOwner.GetDepthSurface(), textures, 0, -1, flags);
}

// Ends the batch and applies the object's LOD fade and winding when its drawing state differs from
// the current one; answers whether it did.
bool SwitchObjectState(GfxDevice& device, PassRenderContext& context, BatchRenderer& batch,
                       const RenderObjectData& record, RecordStateKey& current, bool& haveCurrent)
{
    const RecordStateKey key = RecordStateKey::Of(record);
    if (haveCurrent && key == current)
        return false;
    batch.Flush();
    current = key;
    haveCurrent = true;
    BatchRenderer::SetLODFade(device, context, key.lodFade);
    BatchRenderer::SetWorldTransformSign(device, (record.subShaderIndex & RenderObjectData::kOddNegativeScaleBit) != 0);
    return true;
}

struct DeferredFrame
{
    RenderLoop* loop = nullptr;
    Camera* camera = nullptr;
    PassRenderContext* context = nullptr;
    RenderTexture* cameraTarget = nullptr;
    RenderTexture* gbuffer[4] = {};
    bool hdr = false;
    LightLayerStencilMap layers;
    MinMaxAABB receivers;
    bool hasReceivers = false;
    // The legacy path draws lights into a light buffer made on the first light.
    bool legacy = false;
    RenderTexture* lightBuffer = nullptr;
    Vector4f lightmapFade;
};

void Grow(DeferredFrame& frame, const AABB& box)
{
    frame.receivers.Encapsulate(box.m_Center - box.m_Extent);
    frame.receivers.Encapsulate(box.m_Center + box.m_Extent);
    frame.hasReceivers = true;
}

// The shadow jobs' receiver volume, a little wider than the receivers so their surfaces are inside.
void WidenReceiverBounds(DeferredFrame& frame)
{
    if (!frame.hasReceivers)
        return;
    frame.receivers.m_Min = frame.receivers.m_Min - Vector3f(0.01f, 0.01f, 0.01f);
    frame.receivers.m_Max = frame.receivers.m_Max + Vector3f(0.01f, 0.01f, 0.01f);
}

// The records in drawing order: nearest first, so hidden pixels are rejected by depth early.
std::vector<uint32_t> SortedOrder(const RenderObjectDataContainer& objects)
{
    std::vector<uint32_t> order(objects.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return objects[a].viewDepth < objects[b].viewDepth; });
    return order;
}

// The G-buffer pass, or with `legacy` the legacy path's normals pass: one "Deferred NormalsSpec"
// target, "PrepassBase" passes, reflection-probe data alone per object.
void RenderGBuffer(DeferredFrame& frame, RenderObjectDataContainer& objects, const std::vector<uint32_t>& order,
                   RenderObjectDataContainer& leftovers, bool reflectionsOn, bool legacy = false)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *frame.camera;
    PassRenderContext& context = *frame.context;
    RenderTexture& cameraTarget = *frame.cameraTarget;
    device.SetTransformFlipsWinding(false);
    const DeviceStencilState* stencilState = device.CreateStencilState(GBufferStencilState());

    const GraphicsCaps& caps = GetGraphicsCaps();
    // ARGB2101010 keeps normals and light finer than 8 bits where the device renders it.
    const int packedARGB = 8;
    const int packedFormat = caps.supportsRenderTextureFormat[packedARGB] ? packedARGB : int(kRTFormatARGB32);
    const int width = cameraTarget.GetWidth(), height = cameraTarget.GetHeight();
    const int formats[4] = {kRTFormatARGB32, kRTFormatARGB32, packedFormat, packedFormat};
    const int readWrite[4] = {kTempBufferReadWriteDefault, kTempBufferReadWriteDefault, kTempBufferReadWriteLinear,
                              kTempBufferReadWriteLinear};
    const int temporaries = legacy ? 1 : frame.hdr ? 3 : 4;
    if (legacy)
    {
        frame.gbuffer[0] = TakeTarget(width, height, 0, kRTFormatARGB32, kTempBufferReadWriteLinear,
                                      "Deferred NormalsSpec");
        SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureNormalsSpec, frame.gbuffer[0]);
    }
    else
        for (int i = 0; i < temporaries; ++i)
        {
            frame.gbuffer[i] = TakeTarget(width, height, 0, formats[i], readWrite[i], "Deferred GBuffer");
            SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureGBuffer0 + i, frame.gbuffer[i]);
        }
    if (frame.hdr && !legacy)
    {
        frame.gbuffer[3] = &cameraTarget;
        RenderTexture::SetActive(&cameraTarget);
        camera.ClearNoSkybox();
    }
    for (int i = 0; i < temporaries; ++i)
        if (frame.gbuffer[i] == nullptr)
            return;

    const bool keepDepth = camera.GetClearFlags() == kClearFlagsNothing;
    SetTargets(temporaries, frame.gbuffer, cameraTarget, kRTDontLoadColor | (keepDepth ? 0u : uint32_t(kRTDontLoadDepth)));
    device.Clear(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (frame.hdr && !legacy)
        SetTargets(4, frame.gbuffer, cameraTarget, 0);

    device.SetViewMatrix(frame.loop->worldToCamera);
    FireCameraEvent(camera, kCameraEventBeforeGBuffer);

    const LightmapSettings* lightmaps = GetLightmapSettings();
    SetLightmapDecodeValues(lightmaps, context);
    BatchRenderer batch;
    ObjectShaderDataState state;
    SetSHCoefficients(batch, state.currentSH);
    SetLightmapSTIdentity(state, batch);
    ReflectionProbeBlendData probes;
    if (reflectionsOn)
    {
        for (ReflectionProbeBlock& block : probes.probes)
        {
            block.textureID = GetBlackCubeTextureID();
            block.decodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        }
        SetReflectionProbeDataIfChanged(state, batch, probes);
    }
    else if (const ReflectionProbes* manager = GetReflectionProbes())
    {
        manager->GetDefaultProbeData(probes);
        SetReflectionProbeDataIfChanged(state, batch, probes);
    }

    SphericalHarmonicsL2 ambientSH;
    if (const RenderSettings* settings = GetRenderSettings())
        ambientSH = settings->GetFinalAmbientProbe();
    const int path = legacy ? ShaderLang::kPathPrepass : ShaderLang::kPathDeferred;
    const int passMode = legacy ? ShaderLang::kLightModePrepassBase : ShaderLang::kLightModeDeferred;
    const float shadowDistance = camera.GetShadowDistance();
    const Matrix4x4f& view = frame.loop->worldToCamera;
    RecordStateKey current;
    bool haveCurrent = false;
    int previousPass = -1, previousRef = -1;
    const ChannelAssigns* channels = nullptr;
    for (uint32_t index : order)
    {
        RenderObjectData& record = objects[index];
        if (record.node == nullptr || record.material == nullptr || record.shader == nullptr)
            continue;
        const ShaderLang::RuntimeShader* runtime = record.shader->GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        int subShader = record.subShaderIndex & RenderObjectData::kSubShaderIndexMask;
        if (subShader == RenderObjectData::kSubShaderNotChosen)
            subShader = runtime->pathSubShader[path];
        const VisibleNode& node = *record.node;
        BaseRenderer& renderer = *node.renderer;
        const AABB& bounds = node.transformInfo.worldAABB;
        const float reach = std::fabs(view.Get(2, 0)) * bounds.m_Extent.x + std::fabs(view.Get(2, 1)) * bounds.m_Extent.y +
                            std::fabs(view.Get(2, 2)) * bounds.m_Extent.z;
        const bool beyond = record.viewDepth - reach > shadowDistance;
        const bool receiver = !beyond && renderer.m_ReceiveShadows;
        if (subShader < 0 || size_t(subShader) >= runtime->subShaders.size() ||
            (runtime->subShaders[size_t(subShader)]->pathMask & (1 << path)) == 0)
        {
            if (receiver)
                Grow(frame, bounds);
            leftovers.push_back(record);
            continue;
        }

        const bool changed = SwitchObjectState(device, context, batch, record, current, haveCurrent);
        if (!changed && record.shader->IsBatchingDisabled(node.lodFade))
            batch.Flush();

        const bool lightmapped = !IsNoLightmapIndex(uint16_t(record.lightmapIndices & 0xFFFFu));
        SphericalHarmonicsL2 sh;
        const bool probeLit = !lightmapped && BaseRenderer::SampleLightProbes(renderer, bounds.m_Center, sh);
        if (!legacy)
        {
            SetLightmapST(state, batch, renderer, record.staticBatchKey);
            if (!probeLit)
                sh = ambientSH;
            SetSHCoefficientsIfChanged(state, batch, sh);
        }
        if (!reflectionsOn)
            if (const ReflectionProbes* manager = GetReflectionProbes())
            {
                manager->GetProbeBlendData(bounds, nullptr, renderer.m_ReflectionProbeUsage, probes);
                SetReflectionProbeDataIfChanged(state, batch, probes);
            }

        const ShaderLang::SubShader& chosen = *runtime->subShaders[size_t(subShader)];
        for (size_t p = 0; p < chosen.passes.size(); ++p)
        {
            if (chosen.passes[p]->state.lightMode != passMode)
                continue;
            const int ref = ComputeGBufferStencilRef(0, lightmapped, probeLit, beyond, renderer.GetLayer(), frame.layers);
            if (changed || int(p) != previousPass || ref != previousRef)
            {
                batch.Flush();
                if (!legacy)
                    SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                channels = record.material->SetPass(int(p), context, subShader);
                device.SetStencilState(stencilState, ref);
                previousPass = int(p);
                previousRef = ref;
            }
            if (receiver)
                Grow(frame, bounds);
            if (channels != nullptr)
                batch.Add(&renderer, node, record.subsetIndex, channels);
        }
    }
    batch.Flush();
    FireCameraEvent(camera, kCameraEventAfterGBuffer);
}
} // namespace

namespace
{
struct LightMeshes
{
    Mesh* icosphere = nullptr;
    Mesh* icosahedron = nullptr;
    Mesh* pyramid = nullptr;
    Mesh* cube = nullptr;
};

LightMeshes LoadLightMeshes()
{
    LightMeshes meshes;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
    {
        meshes.icosphere = resources->GetResource<Mesh>("icosphere.fbx");
        meshes.icosahedron = resources->GetResource<Mesh>("icosahedron.fbx");
        meshes.pyramid = resources->GetResource<Mesh>("pyramid.fbx");
        meshes.cube = resources->GetResource<Mesh>("Cube.fbx");
    }
    return meshes;
}

void DrawLightQuad(const Camera& camera, const ChannelAssigns* channels, float x0, float x1, float y0, float y1,
                   float depth)
{
    GfxDevice& device = GetGfxDevice();
    SavedViewProjection saved(device);
    const Vector3f corners[4] = {camera.ViewportToCameraPoint(Vector3f(x0, y0, depth)),
                                 camera.ViewportToCameraPoint(Vector3f(x0, y1, depth)),
                                 camera.ViewportToCameraPoint(Vector3f(x1, y1, depth)),
                                 camera.ViewportToCameraPoint(Vector3f(x1, y0, depth))};
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
    LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar(), true);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(corners[i].x, corners[i].y, corners[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

// A mesh under the shape's matrix and the camera's view, both put back afterwards.
void DrawBoxMesh(const Camera& camera, Mesh& mesh, const Matrix4x4f& matrix, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    DrawMeshWithMatrix(channels, mesh, matrix, -1);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f());
}

// A light's mesh volume, or a screen quad over its rectangle when it is drawn as one or its mesh
// is missing from the built-in resources.
void DrawLightShape(const Camera& camera, const LightMeshes& meshes, const ActiveLight& light, bool asQuad,
                    const ChannelAssigns* channels)
{
    const SharedLightData& data = *light.light;
    Mesh* mesh = nullptr;
    Matrix4x4f matrix;
    if (!asQuad && light.type == kLightPoint)
    {
        mesh = light.screenRect.height > 0.25f ? meshes.icosphere : meshes.icosahedron;
        matrix = Matrix4x4f::MakeTranslation(light.position) *
                 Matrix4x4f::MakeScale(Vector3f(data.m_Range, data.m_Range, data.m_Range));
    }
    else if (!asQuad && light.type == kLightSpot)
    {
        mesh = meshes.pyramid;
        const float side = data.m_Range / data.m_SpotCotangent;
        matrix = data.m_LocalToWorld * Matrix4x4f::MakeScale(Vector3f(side, side, data.m_Range));
    }
    if (mesh == nullptr || channels == nullptr)
    {
        const Rectf& r = light.screenRect;
        DrawLightQuad(camera, channels, r.x, r.x + r.width, r.y, r.y + r.height, camera.GetNear() * 1.001f);
        return;
    }
    DrawBoxMesh(camera, *mesh, matrix, *channels);
}

const ChannelAssigns* MarkLightVolume(GfxDevice& device, PassRenderContext& context, uint32_t excludedBits)
{
    Material* material = Material::GetDefaultMaterial();
    const ChannelAssigns* channels = material != nullptr ? material->SetPass(0, context, 0) : nullptr;
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = kRasterCullNone;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kDepthLessEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetStencilState(device.CreateStencilState(LightVolumeMarkStencil(excludedBits)),
                           int(excludedBits | 0xC0u));
    return channels;
}

void SetLightValue(Material& material, PassRenderContext& context, const char* name, const Vector4f& value)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    material.SetColor(id, ColorRGBAf(value.x, value.y, value.z, value.w));
    context.properties.SetVector(id, value);
}

// Without a default material nothing can be marked: the volume is then drawn against the stencil
// it would have been tested with unmarked, or it would light nothing.
void DropMarkPass(DeferredLightPlan& plan)
{
    plan.markPass = false;
    GfxStencilState& draw = plan.drawStencil;
    draw.readMask = uint8_t(draw.readMask & ~uint32_t(kGBufferStencilLightVolume));
    draw.writeMask = 0xFF;
    draw.stencilPassOpFront = draw.stencilPassOpBack = kStencilOpKeep;
    draw.stencilFailOpFront = draw.stencilFailOpBack = kStencilOpKeep;
    draw.stencilZFailOpFront = draw.stencilZFailOpBack = kStencilOpKeep;
    plan.drawRef &= ~int(kGBufferStencilLightVolume);
}

// One light to draw, with its shadow: a job started after the G-buffer pass or what an earlier
// pass of this camera render left in the camera's cache.
struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* job = nullptr;
    CachedShadowMap* cached = nullptr;
};

// The lights in drawing order, the main light last. The jobs read the frame's receiver bounds, so
// the list must go before the frame does.
struct DeferredLightList
{
    std::vector<DeferredLightEntry> entries;

    DeferredLightList() = default;
    DeferredLightList(const DeferredLightList&) = delete;
    DeferredLightList& operator=(const DeferredLightList&) = delete;
    ~DeferredLightList()
    {
        for (DeferredLightEntry& entry : entries)
            ReleaseShadowMapJob(entry.job);
    }
};

void BuildDeferredLightList(DeferredFrame& frame, const ActiveLights& lights, DeferredLightList& list)
{
    const ActiveLight* main = lights.hasMainLight != 0 && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    CameraShadowMapCache* cache = frame.loop->shadowMapCache;
    const bool shadowsOn = CurrentShadowQuality().shadows != 0;
    auto add = [&](const ActiveLight& light) {
        DeferredLightEntry entry;
        entry.light = &light;
        if (light.light != nullptr)
        {
            entry.cached = cache != nullptr ? cache->Find(light.light->m_OwnerID) : nullptr;
            if (entry.cached == nullptr && shadowsOn && light.light->m_Shadows.m_Type != 0)
                entry.job = PrepareShadowMap(*frame.loop->cullResults, light, frame.receivers);
        }
        list.entries.push_back(entry);
    };
    for (const ActiveLight& light : lights.lights)
        if (&light != main && (light.isOnScreen != 0 || light.type == kLightDirectional))
            add(light);
    if (main != nullptr)
        add(*main);
}

// The light's shadow map, rendered from its job or taken from the cache, and the receiver values
// the light pass reads. Answers the texture to give back to the pool once the light is drawn (a
// fresh map the cache does not keep); `retarget` tells that the map was drawn into its own target.
RenderTexture* SetupDeferredLightShadows(DeferredFrame& frame, Material& material, const DeferredLightEntry& entry,
                                         int qualityShadows, const DeviceStencilState* noStencil, bool& retarget)
{
    retarget = false;
    PassRenderContext& context = *frame.context;
    const SharedLightData& data = *entry.light->light;
    if ((entry.job == nullptr && entry.cached == nullptr) || qualityShadows == 0)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *frame.camera;
    // A quality level of hard shadows only turns soft ones hard.
    const int shadowType = qualityShadows == 1 && data.m_Shadows.m_Type == 2 ? 1 : data.m_Shadows.m_Type;
    const bool soft = shadowType == 2 && SoftShadowsAvailable();
    const bool directional = data.m_Type == kLightDirectional;
    SavedViewProjection saved(device);
    // A cached directional map is the collected screen-space texture.
    SetShadowKeywords(context.keywords, data.m_Type, shadowType, entry.cached != nullptr && directional ? 1 : 0, soft);
    device.SetViewMatrix(frame.loop->worldToCamera);
    device.SetStencilState(noStencil, 0);
    CachedShadowMap result;
    if (entry.cached != nullptr)
        result = *entry.cached;
    else
    {
        result = RenderShadowMapForCache(*entry.job, context);
        retarget = true;
    }
    if (data.m_Type == kLightPoint)
    {
        // The cube map holds distances over the range from this point.
        const Vector3f p = data.m_LocalToWorld.GetPosition();
        SetBuiltinVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / data.m_Range));
    }
    RenderTexture* giveBack = nullptr;
    if (result.shadowMap != nullptr)
    {
        SetBuiltinVector("_LightShadowData", Vector4f(1.0f - data.m_Shadows.m_Strength, 0.0f, 0.0f, 0.0f));
        if (data.m_Type == kLightSpot || directional)
            SetBuiltinMatrix("_World2Shadow", result.worldToShadow[0]);
        if (directional)
        {
            SetupShadowCascadeParams(device, result.worldToShadow, result.cascadeCount, result.splitDistances,
                                     result.splitSphereCentersAndSquaredRadii, context.keywords);
            if (entry.cached == nullptr)
                result.shadowMap = CollectScreenSpaceShadows(camera, data, result.shadowMap, shadowType, context);
        }
        if (entry.cached == nullptr && result.shadowMap != nullptr)
        {
            // Without receivers nobody else reads it; a directional map kept only as a shadow map
            // would not be what forward receivers of the same camera expect.
            CameraShadowMapCache* cache = frame.loop->shadowMapCache;
            const bool keep = cache != nullptr && frame.hasReceivers && !(directional && !UseScreenSpaceShadows());
            if (keep)
                cache->Insert(data.m_OwnerID, result);
            else
                giveBack = result.shadowMap;
        }
    }
    if (result.shadowMap != nullptr)
    {
        const float e = 0.5f / float(result.shadowMap->GetWidth()), d = 0.5f / float(result.shadowMap->GetHeight());
        SetBuiltinVector("_ShadowOffsets0", Vector4f(-e, -d, 0, 0));
        SetBuiltinVector("_ShadowOffsets1", Vector4f(e, -d, 0, 0));
        SetBuiltinVector("_ShadowOffsets2", Vector4f(-e, d, 0, 0));
        SetBuiltinVector("_ShadowOffsets3", Vector4f(e, d, 0, 0));
        static const ShaderPropertyID shadowMapTexture = ShaderPropertyID::GetID("_ShadowMapTexture");
        material.SetTexture(shadowMapTexture, result.shadowMap);
        result.shadowMap->SetTextureProperty(context.properties, shadowMapTexture);
    }
    else
    {
        // No map could be had: the shadowed variant would read whatever texture is bound.
        SetShadowsOffKeyword(context.keywords);
    }
    device.SetTransformFlipsWinding(false);
    return giveBack;
}

// A light between its set-up and its drawing: the shape's plan and the shadow map to give back.
struct LightDraw
{
    const ActiveLight* light = nullptr;
    DeferredLightPlan plan;
    RenderTexture* giveBack = nullptr;
    // The shadow map was drawn into its own target: the light target must be set again.
    bool retarget = false;
};

// Both paths' set-up of one light: keywords, matrices, cookie, attenuation, the light's values and
// its shadow map. False for an entry without a light.
bool SetUpLight(DeferredFrame& frame, Material& material, const LightMeshes& meshes, const DeferredLightEntry& entry,
                int qualityShadows, const DeviceStencilState* noStencil, LightDraw& draw)
{
    if (entry.light == nullptr || entry.light->light == nullptr)
        return false;
    const ActiveLight& light = *entry.light;
    PassRenderContext& context = *frame.context;
    const SharedLightData& data = *light.light;
    // Without its volume mesh a point or spot light is drawn as a quad, as if it spanned the
    // frustum's depth: a volume mark drawn as a quad at the near plane would mark nothing.
    ActiveLight drawn = light;
    const Mesh* volume = light.type == kLightPoint ? (light.screenRect.height > 0.25f ? meshes.icosphere : meshes.icosahedron)
                         : light.type == kLightSpot ? meshes.pyramid
                                                    : nullptr;
    if ((light.type == kLightPoint || light.type == kLightSpot) && volume == nullptr)
        drawn.crossesNearPlane = drawn.crossesFarPlane = 1;
    draw.light = &light;
    draw.plan = PlanDeferredLight(drawn, LightExcludedLayerBits(data.m_CullingMask.m_Bits, frame.layers));

    LightKeywordsForLight(data, context.keywords);
    Matrix4x4f lightMatrix;
    if (data.m_Type == kLightSpot)
    {
        // Perspective from the spot's cotangent with the near plane at 0.
        Matrix4x4f projection;
        projection.Get(0, 0) = projection.Get(1, 1) = data.m_SpotCotangent;
        projection.Get(2, 2) = -1.0f;
        projection.Get(3, 2) = -1.0f;
        projection.Get(3, 3) = 0.0f;
        lightMatrix = Matrix4x4f::MakeScale(Vector3f(-0.5f, -0.5f, 1.0f)) * data.m_WorldToLocal;
        lightMatrix = Matrix4x4f::MakeTranslation(Vector3f(0.5f, 0.5f, 0.0f)) * projection * lightMatrix;
        SetBuiltinMatrix("_LightMatrix0", lightMatrix);
    }
    else if (data.m_Type != kLightArea && ComputeLightMatrix(data, lightMatrix))
    {
        SetBuiltinMatrix("_LightMatrix0", data.m_Type == kLightPoint ? data.m_WorldToLocal : lightMatrix);
    }

    static const ShaderPropertyID lightTexture0 = ShaderPropertyID::GetID("_LightTexture0");
    static const ShaderPropertyID lightTextureB0 = ShaderPropertyID::GetID("_LightTextureB0");
    Texture* cookie = data.m_Cookie.Resolve();
    if (cookie == nullptr)
        cookie = dynamic_cast<Texture*>(PPtrToObject(RenderSettings::GetDefaultSpotCookieID()));
    if (cookie != nullptr)
    {
        material.SetTexture(lightTexture0, cookie);
        context.properties.SetTextureFromID(lightTexture0, cookie->GetTextureID(), 2);
    }
    if (Texture* attenuation = GetAttenuationTexture())
    {
        material.SetTexture(lightTextureB0, attenuation);
        context.properties.SetTextureFromID(lightTextureB0, attenuation->GetTextureID(), 2);
    }
    const bool asQuad = draw.plan.asQuad;
    static const ShaderPropertyID lightAsQuad = ShaderPropertyID::GetID("_LightAsQuad");
    material.SetFloat(lightAsQuad, asQuad ? 1.0f : 0.0f);
    context.properties.SetFloat(lightAsQuad, asQuad ? 1.0f : 0.0f);
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    const Vector3f direction = data.m_LocalToWorld.GetAxisZ();
    SetLightValue(material, context, "_LightPos",
                  Vector4f(position.x, position.y, position.z, 1.0f / (data.m_Range * data.m_Range)));
    SetLightValue(material, context, "_LightDir", Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf color = data.m_VertexLight.color * light.fade;
    SetLightValue(material, context, "_LightColor", Vector4f(color.r, color.g, color.b, color.a));
    draw.giveBack = SetupDeferredLightShadows(frame, material, entry, qualityShadows, noStencil, draw.retarget);
    return true;
}

// Both paths' drawing of a set-up light with the material's given pass: the volume mark, then the
// light's iterations.
void DrawLight(DeferredFrame& frame, Material& material, const LightMeshes& meshes, LightDraw& draw, int pass)
{
    GfxDevice& device = GetGfxDevice();
    PassRenderContext& context = *frame.context;
    const Camera& camera = *frame.camera;
    const ActiveLight& light = *draw.light;
    DeferredLightPlan& plan = draw.plan;
    const bool asQuad = plan.asQuad;
    if (plan.markPass)
    {
        const ChannelAssigns* channels = MarkLightVolume(device, context, plan.drawStencil.readMask & 0x0Fu);
        if (channels != nullptr)
            DrawLightShape(camera, meshes, light, false, channels);
        else
            DropMarkPass(plan);
        device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    }

    const Vector4f fade = frame.lightmapFade;
    const float strength = light.light->m_Shadows.m_Strength;
    const DeviceStencilState* stencil = device.CreateStencilState(plan.drawStencil);
    GfxRasterState raster;
    raster.cullMode = plan.cullMode;
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = uint8_t(plan.depthFunc);
    for (int i = 0; i < plan.iterations; ++i)
    {
        if (plan.lightMode == 2 && i == 1)
        {
            SetBuiltinVector("tovra_LightmapFade", fade);
            SetBuiltinVector("_LightShadowData", Vector4f(1.0f - strength, fade.y, 0.0f, 0.0f));
        }
        else
        {
            SetBuiltinVector("tovra_LightmapFade", Vector4f(fade.x, fade.y, 0.0f, 0.0f));
            SetBuiltinVector("_LightShadowData", Vector4f(1.0f - strength, fade.y, fade.z, fade.w));
        }
        const ChannelAssigns* channels = material.SetPass(pass, context, 0);
        device.SetStencilState(stencil, plan.drawRef | plan.stencilBase[i]);
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(depth));
        DrawLightShape(camera, meshes, light, asQuad, channels);
    }
    GiveBack(draw.giveBack);
}

void RenderLight(DeferredFrame& frame, Material& material, const LightMeshes& meshes, const DeferredLightEntry& entry,
                 int qualityShadows, const DeviceStencilState* noStencil)
{
    LightDraw draw;
    if (!SetUpLight(frame, material, meshes, entry, qualityShadows, noStencil, draw))
        return;
    if (draw.retarget)
        SetTargets(1, &frame.gbuffer[3], *frame.cameraTarget, 0);
    static const ShaderPropertyID srcBlend = ShaderPropertyID::GetID("_SrcBlend");
    static const ShaderPropertyID dstBlend = ShaderPropertyID::GetID("_DstBlend");
    material.SetFloat(srcBlend, float(frame.hdr ? kBlendOne : kBlendDstColor));
    material.SetFloat(dstBlend, float(frame.hdr ? kBlendOne : kBlendZero));
    DrawLight(frame, material, meshes, draw, 0);
}

// The legacy path draws into the light buffer, made on the first light, and its material has a
// pass per dynamic range instead of blend properties.
void RenderLegacyLight(DeferredFrame& frame, Material& material, const LightMeshes& meshes,
                       const DeferredLightEntry& entry, int qualityShadows, const DeviceStencilState* noStencil)
{
    LightDraw draw;
    if (!SetUpLight(frame, material, meshes, entry, qualityShadows, noStencil, draw))
        return;
    if (frame.lightBuffer == nullptr)
    {
        frame.lightBuffer = TakeTarget(frame.cameraTarget->GetWidth(), frame.cameraTarget->GetHeight(), 0,
                                       frame.hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : int(kRTFormatARGB32),
                                       kTempBufferReadWriteLinear, "Light Buffer");
        if (frame.lightBuffer == nullptr)
        {
            GiveBack(draw.giveBack);
            return;
        }
        SetTargets(1, &frame.lightBuffer, *frame.cameraTarget, kRTDontLoadColor);
        const float clear = frame.hdr ? 0.0f : 1.0f;
        GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0);
    }
    else if (draw.retarget)
    {
        SetTargets(1, &frame.lightBuffer, *frame.cameraTarget, 0);
    }
    DrawLight(frame, material, meshes, draw, frame.hdr ? 1 : 0);
}

// Both paths' lighting step up to the last light; answers the wireframe mode to restore.
bool DrawLights(DeferredFrame& frame, Material& material, const DeferredLightList& lights)
{
    GfxDevice& device = GetGfxDevice();
    PassRenderContext& context = *frame.context;
    const LightMeshes meshes = LoadLightMeshes();
    if (RenderTexture* normals = frame.legacy ? frame.gbuffer[0] : frame.gbuffer[2])
    {
        normals->SetTextureProperty(context.properties, ShaderPropertyID::GetID("_CameraNormalsTexture"));
        normals->SetTextureProperty(context.properties, ShaderPropertyID::GetID("_LastCameraNormalsTexture"));
    }
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetTransformFlipsWinding(false);
    GfxStencilState off;
    const DeviceStencilState* noStencil = device.CreateStencilState(off);
    SavedDeviceMatrices saved(device);
    device.SetWorldMatrix(Matrix4x4f());
    FireCameraEvent(*frame.camera, kCameraEventBeforeLighting);
    if (!frame.legacy)
        SetTargets(1, &frame.gbuffer[3], *frame.cameraTarget, 0);
    const int qualityShadows = CurrentShadowQuality().shadows;
    for (const DeferredLightEntry& entry : lights.entries)
    {
        if (frame.legacy)
            RenderLegacyLight(frame, material, meshes, entry, qualityShadows, noStencil);
        else
            RenderLight(frame, material, meshes, entry, qualityShadows, noStencil);
    }
    SetShadowsOffKeyword(context.keywords);
    device.SetStencilState(noStencil, 0);
    return wireframe;
}

void FinishLights(DeferredFrame& frame, bool wireframe)
{
    FireCameraEvent(*frame.camera, kCameraEventAfterLighting);
    GetGfxDevice().SetWireframe(wireframe);
}

void RenderLights(DeferredFrame& frame, Material& material, const DeferredLightList& lights)
{
    FinishLights(frame, DrawLights(frame, material, lights));
}

// The legacy path's lights go into the light buffer, which the final pass reads from its slot.
void RenderLegacyLights(DeferredFrame& frame, Material& material, const DeferredLightList& lights)
{
    const bool wireframe = DrawLights(frame, material, lights);
    SetBuiltinVector("tovra_LightmapFade", Vector4f(frame.lightmapFade.x, frame.lightmapFade.y, 1.0f, 1.0f));
    // Without lights the final pass still reads a buffer: a small one holding "no light".
    if (frame.lightBuffer == nullptr)
    {
        frame.lightBuffer = TakeTarget(16, 16, 0, kRTFormatARGB32, kTempBufferReadWriteLinear, "Fake Light Buffer");
        if (frame.lightBuffer != nullptr)
        {
            RenderTexture::SetActive(frame.lightBuffer);
            const float clear = frame.hdr ? 0.0f : 1.0f;
            GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0);
            GetGfxDevice().ForgetSurfaceContents(frame.cameraTarget->GetDepthSurface());
        }
    }
    SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureLightBuffer, frame.lightBuffer);
    FinishLights(frame, wireframe);
}

void RenderFinalPass(DeferredFrame& frame, Material& material)
{
    GfxDevice& device = GetGfxDevice();
    device.SetTransformFlipsWinding(false);
    RenderTexture::SetActive(frame.cameraTarget);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    static const ShaderPropertyID stencilNonBackground = ShaderPropertyID::GetID("_StencilNonBackground");
    static const ShaderPropertyID lightBuffer = ShaderPropertyID::GetID("_LightBuffer");
    frame.context->properties.SetFloat(stencilNonBackground, 128.0f);
    material.SetFloat(stencilNonBackground, 128.0f);
    frame.camera->ClearNoSkybox();
    if (frame.gbuffer[3] != nullptr)
    {
        frame.gbuffer[3]->SetTextureProperty(frame.context->properties, lightBuffer);
        frame.context->properties.SetTextureScaleOffset(lightBuffer, Vector2f(1, 1), Vector2f(0, 0));
    }
    else if (Texture* white = GetWhiteTexture())
    {
        frame.context->properties.SetTextureFromID(lightBuffer, white->GetTextureID(), 2);
    }
    Graphics::BlitMaterial(nullptr, frame.cameraTarget, &material, 1, true, -1, Vector2f(1, 1), Vector2f(0, 0));
    device.SetWireframe(wireframe);
}

void ResolveDeferredDepth(DeferredFrame& frame, RenderLoopDepthTextures& out)
{
    GfxDevice& device = GetGfxDevice();
    const int renderer = int(device.GetRenderer());
    if (renderer != 11 && renderer != 17)
        return;
    RenderTexture& cameraTarget = *frame.cameraTarget;
    RenderTexture* depth = TakeTarget(cameraTarget.GetWidth(), cameraTarget.GetHeight(), cameraTarget.GetDepthFormat(),
                                      kRTFormatDepth, kTempBufferReadWriteLinear, "Deferred Depth");
    if (depth == nullptr)
        return;
    SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureResolvedDepth, depth);
    device.ResolveDepthIntoTexture(depth->GetColorSurface(), depth->GetDepthSurface());
    out.depthTexture = depth;
    out.depthWasResolved = true;
}

Object* s_ReflectionsMaterial = nullptr;

Material* GetDeferredReflectionsMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettingsIfLoaded();
    if (settings == nullptr || settings->m_DeferredReflections.m_Mode == 0)
        return nullptr;
    GraphicsSettings::ApplyCustomShader(settings->m_DeferredReflections, s_ReflectionsMaterial, 1);
    return dynamic_cast<Material*>(s_ReflectionsMaterial);
}

// Values of probe slot 0 as built-ins and in the pass context.
void SetProbeSlot(PassRenderContext& context, Texture* texture, const Vector4f& decode, const Vector4f& boxMax,
                  const Vector4f& boxMin, const Vector4f& position, const Vector4f& blend)
{
    static const ShaderPropertyID cube = ShaderPropertyID::GetID("tovra_SpecCube0");
    int index = -1;
    const int32_t textureID = texture != nullptr ? texture->GetTextureID() : 0;
    if (FindBuiltinTexture("tovra_SpecCube0", index))
        GetGfxDevice().GetBuiltinParamValues().textures[index].textureID = textureID;
    context.properties.SetTextureFromID(cube, textureID, 4);
    const struct
    {
        const char* name;
        Vector4f value;
    } vectors[] = {{"tovra_SpecCube0_HDR", decode},
                   {"tovra_SpecCube0_BoxMax", boxMax},
                   {"tovra_SpecCube0_BoxMin", boxMin},
                   {"tovra_SpecCube0_ProbePosition", position},
                   {"tovra_SpecCube1_ProbePosition", blend}};
    for (const auto& v : vectors)
    {
        SetBuiltinVector(v.name, v.value);
        context.properties.SetVector(ShaderPropertyID::GetID(v.name), v.value);
    }
}

// Bigger boxes first, more important probes later: smaller and more important probes end up on top.
std::vector<const ReflectionProbe*> SortedProbes(const ReflectionProbes& manager)
{
    std::vector<const ReflectionProbe*> probes;
    for (const ReflectionProbe* probe : manager.GetProbes())
        if (probe != nullptr && probe->type == ReflectionProbe::kCube)
            probes.push_back(probe);
    std::stable_sort(probes.begin(), probes.end(), [](const ReflectionProbe* a, const ReflectionProbe* b) {
        if (a->importance != b->importance)
            return a->importance < b->importance;
        return SqrMagnitude(a->GetBounds().m_Extent) > SqrMagnitude(b->GetBounds().m_Extent);
    });
    return probes;
}

RenderTexture* RenderDeferredReflections(DeferredFrame& frame, Material& material)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    Camera& camera = *frame.camera;
    PassRenderContext& context = *frame.context;
    const int format = frame.hdr && caps.supportsRenderTextureFormat[kRTFormatARGBHalf] ? int(kRTFormatARGBHalf)
                       : caps.supportsRenderTextureFormat[8]                             ? 8
                                                                                          : int(kRTFormatARGB32);
    RenderTexture* target = TakeTarget(frame.cameraTarget->GetWidth(), frame.cameraTarget->GetHeight(), 0, format,
                                       kTempBufferReadWriteDefault, "Deferred Reflections");
    if (target == nullptr)
    {
        ErrorString(FormatString("Failed to create RenderTexture with format %d", format));
        return nullptr;
    }
    SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureReflections, target);
    SetTargets(1, &target, *frame.cameraTarget, 0);
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetTransformFlipsWinding(false);
    FireCameraEvent(camera, kCameraEventBeforeReflections);

    const float nearPlane = camera.GetProjectionNear(), farPlane = camera.GetProjectionFar();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // Camera space looks down its -z: distances in front of the camera are along minus that axis.
    Vector3f viewAxis = -cameraToWorld.GetAxisZ();
    const float axisLength = Magnitude(viewAxis);
    viewAxis = axisLength > 1e-5f ? viewAxis * (1.0f / axisLength) : Vector3f(0, 0, 0);
    const Vector3f cameraPosition = cameraToWorld.GetPosition();

    GfxRasterState cullFront;
    cullFront.cullMode = kRasterCullFront;
    const DeviceRasterState* rasterA = device.CreateRasterState(cullFront);
    GfxDepthState greater;
    greater.depthWrite = false;
    greater.depthFunc = kDepthGreater;
    const DeviceDepthState* depthB = device.CreateDepthState(greater);
    GfxDepthState always;
    always.depthWrite = false;
    always.depthFunc = 8;
    const DeviceDepthState* depthC = device.CreateDepthState(always);
    const DeviceStencilState* noStencil = device.CreateStencilState(GfxStencilState());
    device.SetStencilState(noStencil, 0);

    const ReflectionProbes* manager = GetReflectionProbes();
    static const ShaderPropertyID lightAsQuad = ShaderPropertyID::GetID("_LightAsQuad");
    static const ShaderPropertyID srcBlend = ShaderPropertyID::GetID("_SrcBlend");
    static const ShaderPropertyID dstBlend = ShaderPropertyID::GetID("_DstBlend");
    SetProbeSlot(context, manager != nullptr ? manager->GetDefaultTexture() : static_cast<Texture*>(GetBlackCubeTexture()),
                 manager != nullptr ? manager->GetDefaultTextureDecodeValues() : Vector4f(1, 1, 0, 0),
                 Vector4f(kUnbounded, kUnbounded, kUnbounded, 1), Vector4f(-kUnbounded, -kUnbounded, -kUnbounded, 1),
                 Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 1));
    material.SetFloat(lightAsQuad, 1.0f);
    context.properties.SetFloat(lightAsQuad, 1.0f);
    material.SetFloat(srcBlend, float(kBlendOne));
    material.SetFloat(dstBlend, float(kBlendZero));
    const ChannelAssigns* channels = material.SetPass(0, context, 0);
    device.SetDepthState(depthC);
    DrawLightQuad(camera, channels, 0.0f, 1.0f, 0.0f, 1.0f, nearPlane * 1.001f);

    const LightMeshes meshes = LoadLightMeshes();
    if (manager != nullptr)
    {
        material.SetFloat(srcBlend, 5.0f);
        material.SetFloat(dstBlend, 10.0f);
        for (const ReflectionProbe* probe : SortedProbes(*manager))
        {
            const float blendDistance = 0.0f;
            const AABB bounds = probe->GetBounds();
            const Vector3f reach = bounds.m_Extent + Vector3f(blendDistance, blendDistance, blendDistance);
            const Matrix4x4f box = Matrix4x4f::MakeTranslation(bounds.m_Center) * Matrix4x4f::MakeScale(reach * 2.0f);
            const Vector3f high = bounds.m_Center + bounds.m_Extent, low = bounds.m_Center - bounds.m_Extent;
            const Vector3f position = probe->GetPosition();
            SetProbeSlot(context, probe->GetTexture(), probe->GetTextureDecodeValues(), Vector4f(high.x, high.y, high.z, 1),
                         Vector4f(low.x, low.y, low.z, 1),
                         Vector4f(position.x, position.y, position.z, probe->boxProjection ? 1.0f : 0.0f),
                         Vector4f(0, 0, 0, std::max(blendDistance, 0.001f)));
            const float t = Dot(bounds.m_Center - cameraPosition, viewAxis);
            const float r = Magnitude(reach);
            const bool inside = farPlane * 0.999f <= t + r && t - r <= nearPlane * 1.001f;
            material.SetFloat(lightAsQuad, inside ? 1.0f : 0.0f);
            context.properties.SetFloat(lightAsQuad, inside ? 1.0f : 0.0f);
            bool marked = nearPlane * 1.001f < t - r && t + r < farPlane * 0.999f && meshes.cube != nullptr;
            if (marked)
            {
                // Without a default material nothing is marked: the box is then tested against
                // the covered bit alone, or it would light nothing.
                const ChannelAssigns* markChannels = MarkLightVolume(device, context, 0);
                if (markChannels != nullptr)
                    DrawBoxMesh(camera, *meshes.cube, box, *markChannels);
                else
                    marked = false;
                device.SetBlendState(device.CreateBlendState(GfxBlendState()));
            }
            channels = material.SetPass(0, context, 0);
            if (inside || meshes.cube == nullptr)
            {
                DrawLightQuad(camera, channels, 0.0f, 1.0f, 0.0f, 1.0f, nearPlane * 1.001f);
                continue;
            }
            if (t - r <= nearPlane * 1.001f)
            {
                device.SetRasterState(rasterA);
                device.SetDepthState(depthB);
            }
            GfxStencilState stencil;
            stencil.stencilEnable = true;
            stencil.stencilFuncFront = stencil.stencilFuncBack = kStencilCompareEqual;
            stencil.readMask = marked ? 0x90 : 0x80;
            stencil.writeMask = marked ? 0x10 : 0xFF;
            const uint8_t op = marked ? kStencilOpZero : kStencilOpKeep;
            stencil.stencilPassOpFront = stencil.stencilPassOpBack = op;
            stencil.stencilFailOpFront = stencil.stencilFailOpBack = op;
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = op;
            device.SetStencilState(device.CreateStencilState(stencil), marked ? 0x90 : 0x80);
            if (channels != nullptr)
                DrawBoxMesh(camera, *meshes.cube, box, *channels);
        }
    }
    device.SetStencilState(noStencil, 0);
    FireCameraEvent(camera, kCameraEventAfterReflections);
    return target;
}

void CompositeReflections(DeferredFrame& frame, Material& material, RenderTexture* reflections)
{
    const Shader* shader = material.GetShader();
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty() || runtime->subShaders[0]->passes.size() < 2)
        return;
    PassRenderContext& context = *frame.context;
    static const ShaderPropertyID srcBlend = ShaderPropertyID::GetID("_SrcBlend");
    static const ShaderPropertyID dstBlend = ShaderPropertyID::GetID("_DstBlend");
    static const ShaderPropertyID reflectionsTexture = ShaderPropertyID::GetID("_CameraReflectionsTexture");
    static const ShaderPropertyID lightAsQuad = ShaderPropertyID::GetID("_LightAsQuad");
    material.SetFloat(srcBlend, float(frame.hdr ? kBlendOne : kBlendDstColor));
    material.SetFloat(dstBlend, float(frame.hdr ? kBlendOne : kBlendZero));
    if (reflections != nullptr)
        reflections->SetTextureProperty(context.properties, reflectionsTexture);
    material.SetFloat(lightAsQuad, 1.0f);
    context.properties.SetFloat(lightAsQuad, 1.0f);
    SetTargets(1, &frame.gbuffer[3], *frame.cameraTarget, 0);
    const ChannelAssigns* channels = material.SetPass(1, context, 0);
    DrawLightQuad(*frame.camera, channels, 0.0f, 1.0f, 0.0f, 1.0f, frame.camera->GetProjectionNear() * 1.001f);
}

// Objects the forward loop draws later are missing from the G-buffer's depth; shaders reading the
// depth texture (and the main light's screen-space shadows) need them.
// `baseDepth`: the legacy path's own depth texture (OpenGL ES 2), else the camera target's depth.
void AddLeftoversToDepth(DeferredFrame& frame, const RenderObjectDataContainer& leftovers, bool allObjects,
                         RenderTexture* baseDepth = nullptr)
{
    if (leftovers.empty())
        return;
    RenderObjectDataContainer records(kMemTempAlloc);
    for (const RenderObjectData& record : leftovers)
    {
        if (!allObjects)
        {
            const ShaderLang::RuntimeShader* runtime =
                record.shader != nullptr ? record.shader->GetRuntimeShader() : nullptr;
            if (record.node == nullptr || !record.node->renderer->m_ReceiveShadows || runtime == nullptr ||
                runtime->pathSubShader[ShaderLang::kPathForward] < 0)
                continue;
        }
        records.push_back(record);
    }
    if (records.empty())
        return;
    if (baseDepth != nullptr)
        SetTargets(1, &baseDepth, *baseDepth, 0);
    else
        SetTargets(1, &frame.gbuffer[0], *frame.cameraTarget, 0);
    GfxDevice& device = GetGfxDevice();
    device.SetGlobalDepthBias(1.0f, 0.0f);
    RenderDepthPassForObjects(records.data(), records.size(), nullptr, -1, true, *frame.context);
    device.SetGlobalDepthBias(0.0f, 0.0f);
}

// The compiled shader of a record that can be drawn, else null.
const ShaderLang::RuntimeShader* DrawableRuntimeShader(const RenderObjectData& record)
{
    return record.shader != nullptr && record.material != nullptr && record.node != nullptr
               ? record.shader->GetRuntimeShader()
               : nullptr;
}

// OpenGL ES 2 cannot read the camera target's depth: the legacy path draws the depth of every
// object with a legacy-deferred sub-shader into its own texture, one draw at a time.
RenderTexture* RenderBasePassDepth(DeferredFrame& frame, RenderObjectDataContainer& objects,
                                   const std::vector<uint32_t>& order)
{
    GfxDevice& device = GetGfxDevice();
    PassRenderContext& context = *frame.context;
    RenderTexture* depth = TakeTarget(frame.cameraTarget->GetWidth(), frame.cameraTarget->GetHeight(), kDepthFormat24,
                                      kRTFormatDepth, kTempBufferReadWriteLinear, "Deferred BasePassDepth");
    if (depth == nullptr)
        return nullptr;
    RenderTexture::SetActive(depth);
    SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureBasePassDepth, depth);
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(frame.loop->worldToCamera);
    for (uint32_t index : order)
    {
        RenderObjectData& record = objects[index];
        const ShaderLang::RuntimeShader* runtime = DrawableRuntimeShader(record);
        // The shader's own legacy-deferred sub-shader, whatever the record chose.
        const int subShader = runtime != nullptr ? runtime->pathSubShader[ShaderLang::kPathPrepass] : -1;
        if (subShader < 0 || size_t(subShader) >= runtime->subShaders.size())
            continue;
        const VisibleNode& node = *record.node;
        BatchRenderer::SetLODFade(device, context, node.lodFade);
        BatchRenderer::SetWorldTransformSign(device, (record.subShaderIndex & RenderObjectData::kOddNegativeScaleBit) != 0);
        const ShaderLang::SubShader& chosen = *runtime->subShaders[size_t(subShader)];
        for (size_t p = 0; p < chosen.passes.size(); ++p)
        {
            if (chosen.passes[p]->state.lightMode != ShaderLang::kLightModePrepassBase)
                continue;
            const ChannelAssigns* channels = record.material->SetPass(int(p), context, subShader);
            if (channels == nullptr)
                continue;
            BatchRenderer single;
            single.Add(node.renderer, node, record.subsetIndex, channels);
            single.Flush();
        }
    }
    return depth;
}

Material* s_CombineDepthNormalsMaterial = nullptr;

RenderTexture* CombineDepthNormals(DeferredFrame& frame)
{
    if (s_CombineDepthNormalsMaterial == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        s_CombineDepthNormalsMaterial = Material::CreateMaterial(shader, 61);
        if (s_CombineDepthNormalsMaterial == nullptr)
            return nullptr;
    }
    RenderTexture* texture = TakeTarget(frame.cameraTarget->GetWidth(), frame.cameraTarget->GetHeight(), 0,
                                        kRTFormatARGB32, kTempBufferReadWriteLinear, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    Graphics::BlitMaterial(nullptr, texture, s_CombineDepthNormalsMaterial, 0, true, -1, Vector2f(1, 1), Vector2f(0, 0));
    SetBuiltinRenderTexture(*frame.loop, kBuiltinRenderTextureDepthNormals, texture);
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
        texture->SetTextureProperty(frame.context->properties, ShaderPropertyID::GetID(name));
    return texture;
}

// What both deferred paths set up first: the frame of the loop's camera, its target (the bound
// texture, else the camera's own target texture) and dynamic range. False when the camera renders
// to the back buffer and its objects were handed to the forward loop.
bool PrepareDeferredFrame(DeferredFrame& frame, RenderLoop& loop, PassRenderContext& context, bool legacy,
                          const RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers)
{
    Camera& camera = *loop.camera;
    frame.loop = &loop;
    frame.camera = &camera;
    frame.context = &context;
    frame.legacy = legacy;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    frame.cameraTarget = target != nullptr ? target : camera.GetTargetTexture();
    frame.hdr = camera.GetUsingHDR();
    // The G-buffer shares the camera target's depth and stencil; the back buffer's cannot be
    // attached next to texture targets, so such a camera's objects go to the forward loop.
    if (frame.cameraTarget == nullptr || !frame.cameraTarget->EnsureCreated() ||
        frame.cameraTarget->GetDepthSurface() == nullptr)
    {
        for (const RenderObjectData& record : objects)
            leftovers.push_back(record);
        // The forward loop draws them after a deferred path without clearing.
        camera.Clear();
        return false;
    }

    const ShadowFadeParameters fade = GetShadowFadeParameters(camera);
    SetBuiltinVector("tovra_ShadowFadeCenterAndType", Vector4f(fade.center.x, fade.center.y, fade.center.z, float(fade.type)));
    frame.lightmapFade = ComputeLightShadowData(camera.GetFar(), 1.0f, fade.distance, fade.radius);
    SetBuiltinVector("tovra_LightmapFade", Vector4f(frame.lightmapFade.x, frame.lightmapFade.y, 1.0f, 1.0f));

    if (const RenderSettings* settings = GetRenderSettings())
    {
        // Converted from sRGB in linear colour space as the clear colour is.
        const ColorRGBAf ambient = CameraClearColor(settings->GetAmbientSkyColorScaled(), GetActiveColorSpace() == 1);
        SetBuiltinVector("tovra_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }

    std::vector<uint32_t> masks;
    if (const GlobalLightList* lights = GetGlobalLightListPtr())
        for (Light& light : *lights)
            masks.push_back(light.GetLightData().m_CullingMask.m_Bits);
    frame.layers = BuildLightLayerStencilMap(masks.data(), int(masks.size()));

    return true;
}

bool MainLightHasDirectionalShadows(const ActiveLights& lights)
{
    return lights.hasMainLight != 0 && !lights.lights.empty() && lights.lights[0].type == kLightDirectional &&
           lights.hasDirectionalShadows != 0;
}

void PublishDepthTexture(DeferredFrame& frame, RenderTexture& depth, const RenderTexture& sizeOf)
{
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        frame.context->properties.SetTextureWithSize(ShaderPropertyID::GetID(name), depth.GetTextureID(),
                                                     sizeOf.GetWidth(), sizeOf.GetHeight(),
                                                     1.0f / float(frame.cameraTarget->GetWidth()),
                                                     1.0f / float(frame.cameraTarget->GetHeight()));
}

Object* s_LegacyMaterial = nullptr;

Material* GetLegacyDeferredMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettingsIfLoaded();
    if (settings == nullptr)
        return nullptr;
    GraphicsSettings::ApplyCustomShader(settings->m_LegacyDeferred, s_LegacyMaterial, 2);
    Material* material = dynamic_cast<Material*>(s_LegacyMaterial);
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty() || runtime->subShaders[0]->passes.size() < 2)
        return nullptr;
    return material;
}

// Every legacy-deferred object again with its own "PrepassFinal" passes, reading the light buffer.
void RenderLegacyFinalPass(DeferredFrame& frame, RenderObjectDataContainer& objects, const std::vector<uint32_t>& order)
{
    GfxDevice& device = GetGfxDevice();
    PassRenderContext& context = *frame.context;
    device.SetTransformFlipsWinding(false);
    RenderTexture::SetActive(frame.cameraTarget);
    frame.camera->ClearNoSkybox();
    static const ShaderPropertyID lightBuffer = ShaderPropertyID::GetID("_LightBuffer");
    if (frame.lightBuffer != nullptr)
    {
        frame.lightBuffer->SetTextureProperty(context.properties, lightBuffer);
        context.properties.SetTextureScaleOffset(lightBuffer, Vector2f(1, 1), Vector2f(0, 0));
    }
    else if (Texture* none = frame.hdr ? GetBlackTexture() : GetWhiteTexture())
    {
        context.properties.SetTextureFromID(lightBuffer, none->GetTextureID(), 2);
    }
    FireCameraEvent(*frame.camera, kCameraEventBeforeFinalPass);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    SetLightmapDecodeValues(lightmaps, context);
    BatchRenderer batch;
    ObjectShaderDataState state;
    SetSHCoefficients(batch, state.currentSH);
    SetLightmapSTIdentity(state, batch);
    SphericalHarmonicsL2 ambientSH;
    if (const RenderSettings* settings = GetRenderSettings())
        ambientSH = settings->GetFinalAmbientProbe();
    RecordStateKey current;
    bool haveCurrent = false;
    int previousPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (uint32_t index : order)
    {
        RenderObjectData& record = objects[index];
        const ShaderLang::RuntimeShader* runtime = DrawableRuntimeShader(record);
        if (runtime == nullptr)
            continue;
        int subShader = record.subShaderIndex & RenderObjectData::kSubShaderIndexMask;
        if (subShader == RenderObjectData::kSubShaderNotChosen)
            subShader = runtime->pathSubShader[ShaderLang::kPathPrepass];
        if (subShader < 0 || size_t(subShader) >= runtime->subShaders.size() ||
            (runtime->subShaders[size_t(subShader)]->pathMask & (1 << ShaderLang::kPathPrepass)) == 0)
            continue;
        const VisibleNode& node = *record.node;
        BaseRenderer& renderer = *node.renderer;
        const bool changed = SwitchObjectState(device, context, batch, record, current, haveCurrent);
        SetLightmapST(state, batch, renderer, record.staticBatchKey);
        SphericalHarmonicsL2 sh;
        if (!BaseRenderer::SampleLightProbes(renderer, node.transformInfo.worldAABB.m_Center, sh))
            sh = ambientSH;
        SetSHCoefficientsIfChanged(state, batch, sh);
        const ShaderLang::SubShader& chosen = *runtime->subShaders[size_t(subShader)];
        for (size_t p = 0; p < chosen.passes.size(); ++p)
        {
            if (chosen.passes[p]->state.lightMode != ShaderLang::kLightModePrepassFinal)
                continue;
            if (changed || int(p) != previousPass)
            {
                batch.Flush();
                SetupLightmapTextures(lightmaps, record.lightmapIndices, context, device);
                channels = record.material->SetPass(int(p), context, subShader);
                previousPass = int(p);
            }
            if (channels != nullptr)
                batch.Add(&renderer, node, record.subsetIndex, channels);
        }
    }
    batch.Flush();
    FireCameraEvent(*frame.camera, kCameraEventAfterFinalPass);
}

void LegacyDeferredEntry(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                         RenderLoopDepthTextures& out)
{
    RenderLegacyDeferred(loop, objects, leftovers, out);
}

void DeferredShadingEntry(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                          RenderLoopDepthTextures& out)
{
    RenderDeferredShading(loop, objects, leftovers, out);
}

void InstallDeferredHook(void*)
{
    InstallDeferredShadingLoop();
}

void DropDeferredMaterialPointers()
{
    s_DeferredMaterial = nullptr;
    s_LegacyMaterial = nullptr;
    s_ReflectionsMaterial = nullptr;
    s_CombineDepthNormalsMaterial = nullptr;
}

// The engine's clean-up has deleted every object, the loop's materials among them, before the
// clean-up table runs: only the pointers are left to drop.
void RemoveDeferredHook(void*)
{
    if (GetRenderLoopServices().deferredShadingLoop == DeferredShadingEntry)
        GetRenderLoopServices().deferredShadingLoop = nullptr;
    if (GetRenderLoopServices().legacyDeferredLoop == LegacyDeferredEntry)
        GetRenderLoopServices().legacyDeferredLoop = nullptr;
    DropDeferredMaterialPointers();
}

InitCleanupRegistrar s_DeferredLoopRegistrar(InstallDeferredHook, RemoveDeferredHook);
} // namespace

LightLayerStencilMap::LightLayerStencilMap()
{
    for (int8_t& bit : stencilBit)
        bit = -1;
}

LightLayerStencilMap BuildLightLayerStencilMap(const uint32_t* cullingMasks, int count)
{
    LightLayerStencilMap map;
    for (int i = 0; i < count; ++i)
        if (cullingMasks[i] != 0)
            map.layerMask |= ~cullingMasks[i];
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((map.layerMask & (1u << layer)) == 0)
            continue;
        ++map.count;
        if (next >= 0)
            map.stencilBit[layer] = int8_t(next--);
    }
    return map;
}

uint32_t LightExcludedLayerBits(uint32_t cullingMask, const LightLayerStencilMap& map)
{
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.stencilBit[layer] >= 0)
            bits |= 1u << map.stencilBit[layer];
    return bits;
}

int ComputeGBufferStencilRef(int renderStateTag, bool lightmapped, bool probeLit, bool beyondShadowDistance, int layer,
                             const LightLayerStencilMap& map)
{
    int ref = renderStateTag | kGBufferStencilCovered;
    if (!lightmapped && !probeLit)
        ref |= kGBufferStencilNotLightmapped;
    if (beyondShadowDistance)
        ref |= kGBufferStencilBeyondShadows;
    if (layer >= 0 && layer < 32 && map.stencilBit[layer] >= 0)
        ref |= 1 << map.stencilBit[layer];
    return ref;
}

GfxStencilState GBufferStencilState()
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.readMask = 0xFF;
    state.writeMask = 0xEF;
    state.stencilFuncFront = state.stencilFuncBack = kStencilCompareAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpReplace;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpKeep;
    return state;
}

GfxStencilState LightVolumeMarkStencil(uint32_t excludedLayerBits)
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.readMask = 0xFF;
    state.writeMask = kGBufferStencilLightVolume;
    state.stencilFuncFront = state.stencilFuncBack =
        excludedLayerBits != 0 ? kStencilCompareNotEqual : kStencilCompareAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpKeep;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpInvert;
    return state;
}

DeferredLightPlan PlanDeferredLight(const ActiveLight& light, uint32_t excludedLayerBits)
{
    DeferredLightPlan plan;
    plan.lightMode = light.type == kLightArea ? 2 : light.lightmapState;
    if (plan.lightMode == 1)
    {
        plan.iterations = 1;
        plan.stencilBase[0] = kGBufferStencilNotLightmapped;
    }
    else if (plan.lightMode == 2)
    {
        plan.iterations = 2;
        plan.stencilBase[0] = kGBufferStencilNotLightmapped;
        plan.stencilBase[1] = 0;
    }
    const bool volume = light.type == kLightPoint || light.type == kLightSpot;
    plan.asQuad = light.type == kLightDirectional || (light.crossesNearPlane != 0 && light.crossesFarPlane != 0);
    plan.markPass = volume && plan.lightMode == 0 && light.crossesNearPlane == 0 && light.crossesFarPlane == 0;
    plan.markStencil = LightVolumeMarkStencil(excludedLayerBits);
    plan.markRef = int(excludedLayerBits | 0xC0u);

    GfxStencilState& draw = plan.drawStencil;
    draw.stencilEnable = true;
    draw.readMask = uint8_t((plan.lightMode == 1 ? 0xC0u : 0x80u) | excludedLayerBits |
                            (plan.markPass ? uint32_t(kGBufferStencilLightVolume) : 0u));
    draw.writeMask = plan.markPass ? kGBufferStencilLightVolume : 0xFF;
    draw.stencilFuncFront = draw.stencilFuncBack = kStencilCompareEqual;
    const uint8_t op = plan.markPass ? kStencilOpZero : kStencilOpKeep;
    draw.stencilPassOpFront = draw.stencilPassOpBack = op;
    draw.stencilFailOpFront = draw.stencilFailOpBack = op;
    draw.stencilZFailOpFront = draw.stencilZFailOpBack = op;
    plan.drawRef = kGBufferStencilCovered | (plan.markPass ? kGBufferStencilLightVolume : 0);

    if (volume && light.crossesNearPlane != 0 && light.crossesFarPlane == 0)
    {
        plan.cullMode = kRasterCullFront;
        plan.depthFunc = kDepthGreater;
    }
    else
    {
        plan.cullMode = kRasterCullBack;
        plan.depthFunc = kDepthLessEqual;
    }
    return plan;
}

Material* GetDeferredShadingMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettingsIfLoaded();
    if (settings == nullptr)
        return nullptr;
    GraphicsSettings::ApplyCustomShader(settings->m_Deferred, s_DeferredMaterial, 2);
    Material* material = dynamic_cast<Material*>(s_DeferredMaterial);
    if (material == nullptr)
        return nullptr;
    // The setting may have been pointed at a shader with too few passes since the material was made.
    const ShaderLang::RuntimeShader* runtime = material->GetShader() != nullptr ? material->GetShader()->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty() || runtime->subShaders[0]->passes.size() < 2)
        return nullptr;
    return material;
}

void ForgetDeferredShadingMaterial()
{
    for (Object* material : {s_DeferredMaterial, s_LegacyMaterial, s_ReflectionsMaterial,
                             static_cast<Object*>(s_CombineDepthNormalsMaterial)})
        if (material != nullptr)
            Object::DeleteObjectNow(material);
    DropDeferredMaterialPointers();
}

void RenderDeferredShading(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                           RenderLoopDepthTextures& out)
{
    out = RenderLoopDepthTextures();
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr || loop.camera == nullptr || loop.cullResults == nullptr)
        return;
    Material* material = GetDeferredShadingMaterial();
    if (material == nullptr)
        return;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();

    DeferredFrame frame;
    if (!PrepareDeferredFrame(frame, loop, *context, false, objects, leftovers))
        return;
    const std::vector<uint32_t> order = SortedOrder(objects);

    Material* reflections = GetDeferredReflectionsMaterial();
    const bool reflectionsOn = reflections != nullptr;
    context->stencilEnabled = false;
    RenderGBuffer(frame, objects, order, leftovers, reflectionsOn);
    if (frame.gbuffer[0] == nullptr || frame.gbuffer[3] == nullptr)
    {
        context->stencilEnabled = true;
        for (int i = 0; i < 3; ++i)
            GiveBack(frame.gbuffer[i]);
        for (int i = 0; i < 3; ++i)
            SetBuiltinRenderTexture(loop, kBuiltinRenderTextureGBuffer0 + i, nullptr);
        return;
    }
    WidenReceiverBounds(frame);
    const ActiveLights& lights = loop.cullResults->activeLights;
    DeferredLightList lightList;
    BuildDeferredLightList(frame, lights, lightList);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool depthTextures = caps.supportsRenderTextureFormat[kRTFormatDepth];
    const bool cameraWantsDepth = (camera.GetDepthTextureMode() & 1u) != 0;
    if (depthTextures && (cameraWantsDepth || MainLightHasDirectionalShadows(lights)))
        AddLeftoversToDepth(frame, leftovers, cameraWantsDepth);
    ResolveDeferredDepth(frame, out);
    SetTargets(1, &frame.gbuffer[3], *frame.cameraTarget, 0);
    if (depthTextures && out.depthTexture != nullptr)
        PublishDepthTexture(frame, *out.depthTexture, *frame.cameraTarget);
    static const char* const gbufferNames[4] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                "_CameraGBufferTexture2", "_CameraGBufferTexture3"};
    for (int i = 0; i < 4; ++i)
        frame.gbuffer[i]->SetTextureProperty(context->properties, ShaderPropertyID::GetID(gbufferNames[i]));

    if (reflectionsOn)
    {
        RenderTexture* target = RenderDeferredReflections(frame, *reflections);
        CompositeReflections(frame, *reflections, target);
    }
    SetBuiltinVector("tovra_LightmapFade", frame.lightmapFade);
    RenderLights(frame, *material, lightList);
    context->stencilEnabled = true;

    if (frame.hdr)
    {
        FireCameraEvent(camera, kCameraEventBeforeFinalPass);
        FireCameraEvent(camera, kCameraEventAfterFinalPass);
    }
    else
    {
        FireCameraEvent(camera, kCameraEventBeforeFinalPass);
        RenderFinalPass(frame, *material);
        FireCameraEvent(camera, kCameraEventAfterFinalPass);
    }

    if ((camera.GetDepthTextureMode() & 2u) != 0)
        out.depthNormalsTexture = CombineDepthNormals(frame);

    RenderTexture::SetActive(frame.cameraTarget);
    device.SetViewMatrix(loop.worldToCamera);
    device.SetTransformFlipsWinding(false);
    BatchRenderer::SetWorldTransformSign(device, false);
}

void InstallDeferredShadingLoop()
{
    GetRenderLoopServices().deferredShadingLoop = DeferredShadingEntry;
    GetRenderLoopServices().legacyDeferredLoop = LegacyDeferredEntry;
}

void RenderLegacyDeferred(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                          RenderLoopDepthTextures& out)
{
    out = RenderLoopDepthTextures();
    PassRenderContext* context = GetPassRenderContext();
    if (context == nullptr || loop.camera == nullptr || loop.cullResults == nullptr)
        return;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    DeferredFrame frame;
    if (!PrepareDeferredFrame(frame, loop, *context, true, objects, leftovers))
        return;
    const std::vector<uint32_t> order = SortedOrder(objects);
    SetBuiltinVector("tovra_LightmapFade", frame.lightmapFade);

    context->stencilEnabled = false;
    RenderGBuffer(frame, objects, order, leftovers, false, true);
    RenderTexture* normals = frame.gbuffer[0];
    if (normals == nullptr)
    {
        context->stencilEnabled = true;
        return;
    }
    out.depthTexture = normals;
    WidenReceiverBounds(frame);
    const ActiveLights& lights = loop.cullResults->activeLights;
    DeferredLightList lightList;
    BuildDeferredLightList(frame, lights, lightList);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool depthTextures = caps.supportsRenderTextureFormat[kRTFormatDepth];
    RenderTexture* baseDepth = nullptr;
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
    {
        baseDepth = RenderBasePassDepth(frame, objects, order);
        if (baseDepth != nullptr)
        {
            out.depthTexture = baseDepth;
            out.depthWasResolved = true;
        }
    }
    if (depthTextures && ((camera.GetDepthTextureMode() & 1u) != 0 || MainLightHasDirectionalShadows(lights)))
        AddLeftoversToDepth(frame, leftovers, (camera.GetDepthTextureMode() & 1u) != 0, baseDepth);
    if (device.GetRenderer() != kGfxRendererOpenGLES20)
        ResolveDeferredDepth(frame, out);
    if (depthTextures && out.depthTexture != nullptr)
        PublishDepthTexture(frame, *out.depthTexture, *normals);

    if (Material* material = GetLegacyDeferredMaterial())
        RenderLegacyLights(frame, *material, lightList);
    context->stencilEnabled = true;
    RenderLegacyFinalPass(frame, objects, order);
    if ((camera.GetDepthTextureMode() & 2u) != 0)
    {
        // The normals target holds world normals as the G-buffer's normals target does.
        normals->SetTextureProperty(context->properties, ShaderPropertyID::GetID("_CameraGBufferTexture2"));
        out.depthNormalsTexture = CombineDepthNormals(frame);
    }
    RenderTexture::SetActive(frame.cameraTarget);
    device.SetViewMatrix(loop.worldToCamera);
    device.SetTransformFlipsWinding(false);
}
