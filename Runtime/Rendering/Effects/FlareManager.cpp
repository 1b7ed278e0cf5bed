#include "Runtime/Rendering/Effects/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/HiddenShaders.h"
#include "Runtime/Rendering/Lights/LightFlareServices.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
FlareManager* s_FlareManager = nullptr;
FlareManager::FlareResolver* s_FlareResolver = nullptr;
FlareManager::DeltaTimeSource* s_DeltaTimeSource = nullptr;

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == FlareManager::kVertexStride, "flare vertices are 24 bytes");

// One flare's visibility for one camera: the job writes only its own brightness value.
struct FlareVisibilityItem
{
    const FlareSlot* slot;
    float* brightness;
    Vector3f viewport;
};

enum { kItemsPerVisibilityJob = 10 };

struct FlareVisibilityJob
{
    FlareVisibilityItem items[kItemsPerVisibilityJob];
    int count;
    float farClip;
    Vector3f cameraPosition;
    float deltaTime;
};

void RunFlareVisibilityJob(void* data, uint32_t)
{
    FlareVisibilityJob& job = *static_cast<FlareVisibilityJob*>(data);
    const IRaycast* raycast = GetPhysicsKitRaycast();
    for (int i = 0; i < job.count; ++i)
    {
        FlareVisibilityItem& item = job.items[i];
        const FlareSlot& slot = *item.slot;
        const float step = slot.fadeSpeed * job.deltaTime;
        float target = 0.0f;
        const Vector3f& p = item.viewport;
        const bool beyondFar = !slot.directional && !(p.z < job.farClip);
        if (!beyondFar && p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f)
        {
            target = 1.0f;
            if (raycast != nullptr)
            {
                Vector3f direction;
                float length;
                if (slot.directional)
                {
                    direction = -slot.positionOrDirection;
                    length = 10000.0f;
                }
                else
                {
                    direction = slot.positionOrDirection - job.cameraPosition;
                    length = Magnitude(direction);
                }
                const float directionLength = Magnitude(direction);
                if (directionLength > 0.0f)
                    direction = direction / directionLength;
                RaycastHit hit;
                if (raycast->Raycast(Ray(job.cameraPosition, direction), length, ~slot.ignoreLayers, 0, hit))
                    target = 0.0f;
            }
        }
        float& brightness = *item.brightness;
        if (target > brightness)
            brightness = std::min(1.0f, brightness + step);
        else if (target < brightness)
            brightness = std::max(0.0f, brightness - step * 0.5f);
    }
}

float CurrentDeltaTime()
{
    if (s_DeltaTimeSource != nullptr)
        return s_DeltaTimeSource();
    // Outside play (no time manager) each render counts as one second.
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 1.0f;
}

void FlareClassCleanup()
{
    DestroyFlareManager();
}

void RenderFlaresForCamera(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const Behaviour* layer = static_cast<const Behaviour*>(gameObject->QueryComponentExactClassID(FlareLayer::kClassID));
    if (layer == nullptr || !layer->GetEnabled())
        return;
    GetFlareManager().RenderFlares();
}

// The lights reach the slots through their services.
bool LightIsFlare(int32_t flareInstanceID)
{
    return FlareManager::ResolveFlare(flareInstanceID) != nullptr;
}
int32_t LightAddFlare()
{
    return GetFlareManager().AddFlare();
}
void LightUpdateFlare(int32_t slot, int32_t flare, const Vector3f& positionOrDirection, bool directional,
                      float strength, const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask,
                      uint32_t ignoreLayers)
{
    GetFlareManager().UpdateFlare(slot, flare, positionOrDirection, directional, strength, color, fadeSpeed,
                                  layerMask, ignoreLayers);
}
void LightDeleteFlare(int32_t slot)
{
    if (FlareManager* manager = GetFlareManagerPtr())
        manager->DeleteFlare(slot);
}

void InstallFlaresAtGraphicsStart()
{
    InstallFlareRendering();
}

const bool s_FlaresRegistered = GetGlobalCallbacks().initializedEngineGraphics.Register(&InstallFlaresAtGraphicsStart) &&
                          GetGlobalCallbacks().shutdown.Register(&FlareClassCleanup);

void CloseFlareRecord(FlareJobRecord*& record, uint32_t handle, std::vector<GeometryJobInstruction>& entries)
{
    GeometryJobInstruction entry;
    entry.handle = handle;
    entry.output = &record->output;
    entry.vertexStride = FlareManager::kVertexStride;
    // Quads: the dynamic buffer makes their triangle indices when the chunk is released.
    entry.vertexCount = uint32_t(record->count) * 4;
    entries.push_back(entry);
    record = nullptr;
}

FlareJobRecord* NewFlareRecord()
{
    FlareJobRecord* record =
        static_cast<FlareJobRecord*>(MallocWithLabel(sizeof(FlareJobRecord), 16, kMemTempJobAlloc));
    record->output = GeometryJobOutput();
    record->count = 0;
    return record;
}

float EncodeIntensity(float i)
{
    if (i <= 0.0f)
        return 0.0f;
    if (i <= 0.0031308f)
        return 12.92f * i;
    if (i < 1.0f)
        return 1.055f * std::pow(i, 1.0f / 2.4f) - 0.055f;
    if (i == 1.0f)
        return 1.0f;
    return std::pow(i, 1.0f / 2.2f);
}
} // namespace

FlareManager::FlareManager() = default;
FlareManager::~FlareManager()
{
    if (m_Material != nullptr)
        Object::DeleteObjectNow(m_Material);
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        if (m_Slots[i].used)
            continue;
        m_Slots[i].used = 1;
        for (auto& [camera, brightness] : m_Cameras)
            brightness[i] = 0.0f;
        return int(i);
    }
    m_Slots.push_back(FlareSlot());
    for (auto& [camera, brightness] : m_Cameras)
        brightness.push_back(0.0f);
    return int(m_Slots.size() - 1);
}

void FlareManager::UpdateFlare(int index, int32_t flare, const Vector3f& positionOrDirection, bool directional,
                               float strength, const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask,
                               uint32_t ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return;
    FlareSlot& slot = m_Slots[size_t(index)];
    slot.flare = flare;
    slot.positionOrDirection = positionOrDirection;
    slot.directional = directional ? 1 : 0;
    slot.strength = strength;
    slot.color = color;
    slot.fadeSpeed = fadeSpeed;
    slot.layerMask = layerMask;
    slot.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int index)
{
    if (index >= 0 && size_t(index) < m_Slots.size())
        m_Slots[size_t(index)].used = 0;
}

void FlareManager::AddCamera(Camera& camera)
{
    std::vector<float>& brightness = m_Cameras[&camera];
    std::vector<float>().swap(brightness);
    brightness.assign(m_Slots.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Cameras.erase(&camera);
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto it = m_Cameras.find(&camera);
    return it != m_Cameras.end() ? &it->second : nullptr;
}

void FlareManager::Update()
{
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    auto it = m_Cameras.find(camera);
    if (it == m_Cameras.end())
        return;
    std::vector<float>& brightness = it->second;
    const float deltaTime = CurrentDeltaTime();
    const Vector3f cameraPosition = camera->GetPosition();

    std::vector<FlareVisibilityJob> jobs;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        if (!slot.used)
            continue;
        if (jobs.empty() || jobs.back().count == kItemsPerVisibilityJob)
        {
            jobs.emplace_back();
            FlareVisibilityJob& job = jobs.back();
            job.count = 0;
            job.farClip = camera->GetFar();
            job.cameraPosition = cameraPosition;
            job.deltaTime = deltaTime;
        }
        // A directional flare sits where the light comes from: its viewport x and y are those of the
        // point behind the camera along the light's direction, mirrored.
        const Vector3f point =
            slot.directional ? cameraPosition + slot.positionOrDirection : slot.positionOrDirection;
        FlareVisibilityJob& job = jobs.back();
        job.items[job.count++] = {&slot, &brightness[i], camera->WorldToViewportPoint(point)};
    }
    if (jobs.empty())
        return;
    std::vector<JobListEntry> list;
    list.reserve(jobs.size());
    for (FlareVisibilityJob& job : jobs)
        list.push_back({&RunFlareVisibilityJob, &job});
    JobGroupHandle fence;
    EnqueueJobList(fence, list.data(), int(list.size()));
    WaitForJobGroup(fence);
}

Material* FlareManager::GetMaterial()
{
    if (m_Material == nullptr)
        m_Material = CreateHiddenMaterial(FindHiddenShader("Hidden/Internal-Flare"));
    return m_Material;
}

void FlareManager::RenderFlares()
{
    static const ShaderPropertyID flareTextureID = ShaderPropertyID::GetID("_FlareTexture");
    Material* material = GetMaterial();
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    PassRenderContext* context = GetPassRenderContext();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr || context == nullptr ||
        !HasGfxDevice())
        return;
    const float d = 2.0f * camera->GetNear();
    Update();
    auto found = m_Cameras.find(camera);
    if (found == m_Cameras.end())
        return;
    const std::vector<float>& brightness = found->second;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettings();
    GfxDevice& device = GetGfxDevice();

    std::vector<GeometryJobInstruction> entries;
    std::vector<size_t> drawn;
    const uint32_t jobHandle = device.CreateGeometryJobHandle();
    FlareJobRecord* record = nullptr;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        const float b = i < brightness.size() ? brightness[i] : 0.0f;
        if (!slot.used || !(b > 0.0f) || (slot.layerMask & camera->GetCullingMask()) == 0)
            continue;
        const Flare* flare = ResolveFlare(slot.flare);
        Texture* texture = flare != nullptr ? PPtr<Texture>(flare->textureInstanceID).Resolve() : nullptr;
        if (texture == nullptr || flare->elements.empty())
            continue;
        Vector3f p;
        if (slot.directional)
            p = -worldToCamera.MultiplyVector3(slot.positionOrDirection * d);
        else
            p = worldToCamera.MultiplyPoint3(slot.positionOrDirection);
        float intensity = slot.strength * b;
        if (flare->useFog && settings != nullptr)
            intensity *= 1.0f - settings->CalcFogFactor(p.z);
        const float halfTexelX = texture->GetTexelSizeX() * 0.5f;
        const float halfTexelY = texture->GetTexelSizeY() * 0.5f;
        const size_t count = flare->elements.size();
        // A flare of more elements than a record holds is spread over as many records as it needs.
        if (record != nullptr && (count > size_t(FlareJobRecord::kCapacity - record->count)))
            CloseFlareRecord(record, jobHandle, entries);
        for (const FlareElement& element : flare->elements)
        {
            if (record == nullptr)
                record = NewFlareRecord();
            record->elements[record->count++] = {element,       intensity, slot.color, flare->textureLayout,
                                                 p,             halfTexelX, halfTexelY};
            if (record->count == FlareJobRecord::kCapacity)
                CloseFlareRecord(record, jobHandle, entries);
        }
        drawn.push_back(i);
    }
    if (record != nullptr)
        CloseFlareRecord(record, jobHandle, entries);
    if (entries.empty())
    {
        device.SyncGeometryJob(jobHandle);
        return;
    }

    // The jobs read the colour space this leaves in the cache.
    GetActiveColorSpace();
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(&FlareElementsJob, entries.data(), int(entries.size()), kPrimitiveQuads, &chunk);
    device.SyncGeometryJob(jobHandle);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::MakeIdentity());
    device.SetWorldMatrix(Matrix4x4f::MakeIdentity());
    const uint32_t available =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(available);
    VertexDeclaration* declaration = format->GetVertexDeclaration(available);
    const ChannelAssigns* channels = nullptr;
    const Texture* previous = nullptr;
    uint32_t firstVertex = 0, vertexCount = 0;
    auto drawGathered = [&] {
        if (vertexCount != 0 && channels != nullptr)
        {
            // The quads' indices count from the chunk's first vertex: a range starts at its first index.
            const DynamicVBOSubRange range = {kVertexStride, 0, vertexCount, firstVertex / 4 * 6 * 2,
                                              vertexCount / 4 * 6};
            device.GetDynamicVBO().DrawChunk(chunk, channels->sourceMask, available, declaration, &range, 1);
        }
        firstVertex += vertexCount;
        vertexCount = 0;
    };
    for (size_t i : drawn)
    {
        const Flare* flare = ResolveFlare(m_Slots[i].flare);
        Texture* texture = flare != nullptr ? PPtr<Texture>(flare->textureInstanceID).Resolve() : nullptr;
        if (texture == nullptr)
            continue;
        if (texture != previous)
        {
            drawGathered();
            context->properties.SetTextureFromID(flareTextureID, texture->GetTextureID(), texture->GetDimension());
            channels = material->SetPass(0, *context, material->GetShader()->GetActiveSubShaderIndex());
            previous = texture;
        }
        vertexCount += uint32_t(flare->elements.size()) * 4;
    }
    drawGathered();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void FlareManager::SetFlareResolver(FlareResolver* resolver)
{
    s_FlareResolver = resolver;
}

const Flare* FlareManager::ResolveFlare(int32_t flareInstanceID)
{
    return s_FlareResolver != nullptr && flareInstanceID != 0 ? s_FlareResolver(flareInstanceID) : nullptr;
}

void FlareManager::SetDeltaTimeSource(DeltaTimeSource* source)
{
    s_DeltaTimeSource = source;
}

FlareManager& GetFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = NewObjectWithLabel<FlareManager>(kMemRenderer);
    return *s_FlareManager;
}

FlareManager* GetFlareManagerPtr()
{
    return s_FlareManager;
}

void DestroyFlareManager()
{
    if (s_FlareManager == nullptr)
        return;
    DeleteObjectWithLabel(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}

void FlareLayoutCell(int32_t layout, int32_t i, float tx, float ty, float cell[4])
{
    float uMin, uMax, vMin, vMax;
    if (layout == 0)
    {
        if (i == 0)
        {
            uMin = tx, uMax = 1 - tx, vMin = ty, vMax = 0.5f - ty;
        }
        else
        {
            const int k = i - 1, c = k % 2, r = k / 2;
            uMin = 0.5f * c + tx, uMax = 0.5f * (c + 1) - tx;
            vMin = 0.5f + 0.25f * r + ty, vMax = 0.5f + 0.25f * (r + 1) - ty;
        }
    }
    else if (layout == 1)
    {
        if (i == 0)
            uMin = 0, uMax = 1 - tx, vMin = 0, vMax = 0.5f - ty;
        else if (i == 1)
            uMin = 0, uMax = 0.5f - tx, vMin = 0.5f, vMax = 0.75f - ty;
        else if (i == 2)
            uMin = 0, uMax = 0.5f - tx, vMin = 0.75f, vMax = 1 - ty;
        else
        {
            const int k = i - 3, c = k % 2, r = k / 2;
            uMin = 0.5f + 0.25f * c + tx, uMax = 0.5f + 0.25f * (c + 1) - tx;
            vMin = 0.5f + 0.125f * r + ty, vMax = 0.5f + 0.125f * (r + 1) - ty;
        }
    }
    else
    {
        const int n = layout - 1, c = i % n, r = i / n;
        const float fn = float(n);
        uMin = c / fn + tx, uMax = (c + 1) / fn - tx;
        vMin = r / fn + ty, vMax = (r + 1) / fn - ty;
    }
    cell[0] = uMin, cell[1] = uMax, cell[2] = vMin, cell[3] = vMax;
}

void FlareElementsJob(void* output, uint32_t)
{
    FlareJobRecord* record = reinterpret_cast<FlareJobRecord*>(static_cast<GeometryJobOutput*>(output));
    FlareVertex* out = static_cast<FlareVertex*>(record->output.vertexWrite);
    if (out != nullptr)
    {
        const bool linear = GetCachedActiveColorSpace() == 1;
        for (int i = 0; i < record->count; ++i)
        {
            const FlareJobElement& item = record->elements[i];
            const FlareElement& e = item.element;
            const Vector3f& p = item.position;
            const float l = std::sqrt(p.x * p.x + p.y * p.y);
            const float dx = l > 0.00001f ? p.x / l : 1.0f;
            const float dy = l > 0.00001f ? p.y / l : 0.0f;
            float cell[4];
            FlareLayoutCell(item.textureLayout, e.imageIndex, item.halfTexelX, item.halfTexelY, cell);
            const float h = e.size * p.z * (e.zoom ? item.intensity * 0.01f : 0.01f);
            const float a = e.rotate ? dy * 1.4f * h : h;
            const float b = e.rotate ? dx * 1.4f * h : h;
            const float cx = (1.0f - e.position) * p.x, cy = (1.0f - e.position) * p.y;
            const float f = EncodeIntensity(item.intensity);
            ColorRGBAf c = e.color;
            if (e.useLightColor)
            {
                c = c * item.slotColor;
                if (e.fade)
                    c = c * f;
            }
            else
                c = c * f;
            ColorRGBA32 packed(c);
            if (linear)
            {
                ColorRGBAf u = packed.ToColorRGBAf();
                u.r = GammaToLinearSpace(u.r);
                u.g = GammaToLinearSpace(u.g);
                u.b = GammaToLinearSpace(u.b);
                packed = ColorRGBA32(u);
            }
            const float uMin = cell[0], uMax = cell[1], vMin = cell[2], vMax = cell[3];
            *out++ = {Vector3f(cx - b, cy - a, p.z), packed, uMax, 1 - vMin};
            *out++ = {Vector3f(cx + a, cy - b, p.z), packed, uMin, 1 - vMin};
            *out++ = {Vector3f(cx + b, cy + a, p.z), packed, uMin, 1 - vMax};
            *out++ = {Vector3f(cx - a, cy + b, p.z), packed, uMax, 1 - vMax};
        }
    }
    FreeWithLabel(record, kMemTempJobAlloc);
}

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void FlareLayer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(FlareLayer, Behaviour, &ProduceHelper<FlareLayer>, false);
}

void FlareLayer::AddToManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (Camera* camera = static_cast<Camera*>(gameObject->QueryComponentExactClassID(Camera::kClassID)))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (Camera* camera = static_cast<Camera*>(gameObject->QueryComponentExactClassID(Camera::kClassID)))
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->RemoveCamera(*camera);
}

void InstallFlareRendering()
{
    GetCameraRenderServices().renderFlares = &RenderFlaresForCamera;
    LightFlareServices& lights = GetLightFlareServices();
    lights.isFlare = &LightIsFlare;
    lights.addFlare = &LightAddFlare;
    lights.updateFlare = &LightUpdateFlare;
    lights.deleteFlare = &LightDeleteFlare;
}
