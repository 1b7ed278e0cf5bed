#include "Runtime/Rendering/Effects/HaloManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/HiddenShaders.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
HaloManager* s_HaloManager = nullptr;
// The one the render manager made and registered, when there is one.
HaloManager* s_CreatedHaloManager = nullptr;
Material* s_HaloMaterial = nullptr;

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == HaloManager::kVertexStride, "halo vertices are 24 bytes");

void CloseRecord(HaloJobRecord*& record, uint32_t handle, dynamic_array<GeometryJobInstruction>& entries,
                 uint32_t& total)
{
    GeometryJobInstruction entry;
    entry.handle = handle;
    entry.output = &record->output;
    entry.vertexStride = HaloManager::kVertexStride;
    entry.vertexCount = uint32_t(record->count) * HaloManager::kVerticesPerHalo;
    entries.push_back(entry);
    total += entry.vertexCount;
    record = nullptr;
}
} // namespace

int32_t HaloManager::AddHalo()
{
    HaloSlot halo = {};
    halo.color = ColorRGBA32(0, 0, 0, 255);
    halo.size = 1.0f;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    halo.layerMask = 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::RemoveHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle != handle)
            continue;
        for (size_t j = i + 1; j < m_Halos.size(); ++j)
            m_Halos[j - 1] = m_Halos[j];
        m_Halos.pop_back();
        return;
    }
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size,
                             uint32_t layerMask)
{
    for (HaloSlot& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        halo.color = color;
        halo.size = size;
        halo.layerMask = layerMask;
        return;
    }
}

void HaloManager::RenderRenderable(const CullResults& results, PassRenderContext& context)
{
    if (m_Halos.empty() || results.replacementShader != nullptr)
        return;
    Material* material = InitializeHaloMaterial();
    if (material == nullptr || !HasGfxDevice())
        return;
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();

    dynamic_array<GeometryJobInstruction> entries(kMemTempAlloc);
    entries.reserve((m_Halos.size() + HaloJobRecord::kCapacity - 1) / HaloJobRecord::kCapacity);
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t jobHandle = device.CreateGeometryJobHandle();
    HaloJobRecord* record = nullptr;
    uint32_t total = 0;
    for (HaloSlot& halo : m_Halos)
    {
        halo.cameraSpacePosition = worldToCamera.MultiplyPoint3(halo.position);
        if (!(halo.cameraSpacePosition.z <= -halo.size) || (halo.layerMask & cullingMask) == 0)
            continue;
        if (record == nullptr)
        {
            record = static_cast<HaloJobRecord*>(MallocWithLabel(sizeof(HaloJobRecord), 16, kMemTempJobAlloc));
            record->output = GeometryJobOutput();
            record->count = 0;
        }
        record->slots[record->count++] = halo;
        if (record->count == HaloJobRecord::kCapacity)
            CloseRecord(record, jobHandle, entries, total);
    }
    if (record != nullptr)
        CloseRecord(record, jobHandle, entries, total);
    if (entries.empty())
    {
        device.SyncGeometryJob(jobHandle);
        return;
    }

    // The jobs read the colour space this leaves in the cache.
    GetActiveColorSpace();
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(&HaloGeometryJob, entries.data(), int(entries.size()), kPrimitiveTriangleStrip, &chunk);
    device.SyncGeometryJob(jobHandle);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::MakeIdentity());
    // The vertices are in camera space whatever the last draw left as its world matrix.
    device.SetWorldMatrix(Matrix4x4f::MakeIdentity());
    if (const ChannelAssigns* channels = material->SetPass(0, context, material->GetShader()->GetActiveSubShaderIndex()))
    {
        const uint32_t available =
            (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(available);
        const DynamicVBOSubRange range = {kVertexStride, 0, total, 0, 0};
        device.GetDynamicVBO().DrawChunk(chunk, channels->sourceMask, available,
                                         format->GetVertexDeclaration(available), &range, 1);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void SetHaloManager(HaloManager* manager)
{
    s_HaloManager = manager;
}

void CreateHaloManager()
{
    DestroyHaloManager();
    s_CreatedHaloManager = new HaloManager();
    s_HaloManager = s_CreatedHaloManager;
    if (RenderManager* manager = GetRenderManager())
        manager->AddRenderable(HaloManager::kRenderableKey, s_CreatedHaloManager);
}

void DestroyHaloManager()
{
    if (s_CreatedHaloManager == nullptr)
        return;
    if (RenderManager* manager = GetRenderManager())
        manager->RemoveRenderable(s_CreatedHaloManager);
    if (s_HaloManager == s_CreatedHaloManager)
        s_HaloManager = nullptr;
    delete s_CreatedHaloManager;
    s_CreatedHaloManager = nullptr;
    CleanupHaloMaterial();
}

Material* InitializeHaloMaterial()
{
    if (s_HaloMaterial == nullptr)
        s_HaloMaterial = CreateHiddenMaterial(FindHiddenShader("Hidden/Internal-Halo"));
    return s_HaloMaterial;
}

void CleanupHaloMaterial()
{
    if (s_HaloMaterial != nullptr)
        Object::DeleteObjectNow(s_HaloMaterial);
    s_HaloMaterial = nullptr;
}

ColorRGBA32 HaloVertexColor(ColorRGBA32 color, float z, float size, bool linear)
{
    if (z > -2.0f * size)
    {
        const float t = (-255.0f * z) / size - 255.0f + 0.5f;
        const int k = int(std::floor(t)) + 1;
        color.r = uint8_t((int(color.r) * k) >> 8);
        color.g = uint8_t((int(color.g) * k) >> 8);
        color.b = uint8_t((int(color.b) * k) >> 8);
        color.a = uint8_t((int(color.a) * k) >> 8);
    }
    ColorRGBAf c = color.ToColorRGBAf();
    if (linear)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return ColorRGBA32(c);
}

void HaloGeometryJob(void* output, uint32_t)
{
    HaloJobRecord* record = reinterpret_cast<HaloJobRecord*>(static_cast<GeometryJobOutput*>(output));
    HaloVertex* out = static_cast<HaloVertex*>(record->output.vertexWrite);
    if (out != nullptr && record->count >= 1)
    {
        const bool linear = GetCachedActiveColorSpace() == 1;
        // Around the centre, from the left middle anticlockwise back to it, in (x, y, u, v) steps of
        // the size.
        static const float kRim[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int i = 0; i < record->count; ++i)
        {
            const HaloSlot& halo = record->slots[i];
            const Vector3f& p = halo.cameraSpacePosition;
            const float s = halo.size;
            const ColorRGBA32 color = HaloVertexColor(halo.color, p.z, s, linear);
            // Raised a third of the size towards the camera, so the centre is not cut by what the
            // light sits in.
            const HaloVertex centre = {Vector3f(p.x, p.y, p.z + 0.333f * s), color, 0.5f, 0.5f};
            *out++ = centre;
            for (const auto& rim : kRim)
            {
                *out++ = centre;
                *out++ = {Vector3f(p.x + rim[0] * s, p.y + rim[1] * s, p.z), color, 0.5f + 0.5f * rim[0],
                          0.5f + 0.5f * rim[1]};
            }
            *out++ = centre;
            *out++ = centre;
        }
    }
    FreeWithLabel(record, kMemTempJobAlloc);
}
