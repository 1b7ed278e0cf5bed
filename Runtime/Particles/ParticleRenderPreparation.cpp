#include <algorithm>
#include <cstring>
#include <memory>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/ParticleGeometryJob.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"

namespace
{
// 16-bit indices shared by every quad of a draw: one range holds at most this many particles.
constexpr uint32_t kMaxQuadsPerRange = 16384;
constexpr uint32_t kBillboardBytesPerParticle = 4 * sizeof(ParticleBillboardVertex);

// A per-call array on the stack while it is small, else from the temporary heap.
template <class T> class TempArray
{
public:
    explicit TempArray(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        void* block = (bytes + 15) / 16 < 125 ? static_cast<void*>(m_Stack)
                                              : TOVRA_MALLOC_ALIGNED(kMemTempAlloc, bytes > 0 ? bytes : 1, 16);
        m_Data = static_cast<T*>(block);
        std::uninitialized_value_construct_n(m_Data, count);
    }
    ~TempArray()
    {
        if (static_cast<void*>(m_Data) != static_cast<void*>(m_Stack))
            TOVRA_FREE(kMemTempAlloc, m_Data);
    }
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;
    T& operator[](size_t i) { return m_Data[i]; }
    T* data() { return m_Data; }

private:
    static_assert(std::is_trivially_destructible_v<T>, "the array never runs destructors");
    alignas(16) unsigned char m_Stack[124 * 16];
    T* m_Data;
};

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(a.m_Data[i] == b.m_Data[i]))
            return false;
    return true;
}

// Schedules one group, hands its chunk to the renderers that draw from it, and waits for it. Without
// a job slot the records are released at once, so no reference on a container is left behind.
void ScheduleGroup(GfxDevice& device, GeometryJobInstruction* instructions, DynamicVBOChunkHandle** targets,
                   int count, GfxPrimitiveType topology)
{
    if (count == 0)
        return;
    const uint32_t handle = device.CreateGeometryJobHandle();
    if (handle == 0)
    {
        for (int i = 0; i < count; ++i)
            ParticleGeometryJob(instructions[i].output, 0);
        return;
    }
    for (int i = 0; i < count; ++i)
        instructions[i].handle = handle;
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(&ParticleGeometryJob, instructions, count, topology, &chunk);
    for (int i = 0; i < count; ++i)
        if (targets[i] != nullptr)
            *targets[i] = chunk;
    device.SyncGeometryJob(handle);
}

// The entry's particle renderer, or null for any other kind.
const ParticleSystemRenderer* ParticleRendererOf(const BatchEntry& entry)
{
    const BaseRenderer* base = entry.renderer;
    return base != nullptr && base->GetRendererType() == ParticleSystemRenderer::kRendererType
               ? static_cast<const ParticleSystemRenderer*>(base)
               : nullptr;
}

void DrawRanges(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk, const ChannelAssigns& channels,
                const dynamic_array<DynamicVBOSubRange>& ranges)
{
    if (ranges.empty())
        return;
    vbo.DrawChunk(chunk, channels.sourceMask, kParticleBillboardChannels,
                  GetDefaultLayoutVertexDeclaration(kParticleBillboardChannels), ranges.data(), int(ranges.size()));
}
} // namespace

void ParticleSystemRenderer::PrepareForDrawing(BaseRenderer** renderers, int count, Camera& camera)
{
    // The geometry jobs read the particles: the simulation of the frame must be done with them.
    ParticleSystem::SyncJobs();
    PrepareRenderers(renderers, count, camera);
}

void ParticleSystemRenderer::PrepareRenderers(BaseRenderer** renderers, int count, Camera& camera)
{
    if (count <= 0 || !HasGfxDevice())
        return;
    TempArray<GeometryJobInstruction> billboards(size_t(count) + 1);
    TempArray<DynamicVBOChunkHandle*> billboardTargets(size_t(count) + 1);
    TempArray<GeometryJobInstruction> meshes{size_t(count)};
    TempArray<DynamicVBOChunkHandle*> meshTargets{size_t(count)};
    int billboardCount = 0;
    int meshCount = 0;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    const int cameraId = camera.GetInstanceID();
    const float viewWidth = ComputeViewWidth(camera);

    uint32_t billboardBytes = 0;
    uint32_t meshVertexBytes = 0;
    uint32_t meshIndexBytes = 0;
    uint32_t largest = 0;
    for (int r = 0; r < count; ++r)
    {
        if (renderers[r]->GetRendererType() != kRendererType)
            continue;
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(renderers[r]);
        ParticleRenderCache& cache = renderer.m_RenderCache;
        if (vbo.IsHandleValid(cache.geometryChunk) && cache.cachedCameraId == cameraId &&
            SameMatrix(cache.cachedCameraMatrix, worldToClip))
            continue;

        ParticleSystem* system = renderer.FindParticleSystem();
        cache.geometryChunk = DynamicVBOChunkHandle();
        cache.particleCount = system != nullptr ? uint32_t(system->GetParticles().GetParticleCount()) : 0;
        cache.cachedCameraMatrix = worldToClip;
        cache.cachedCameraId = cameraId;
        cache.meshDrawInfo = MeshParticleDrawInfo();
        const bool meshMode = renderer.GetRenderMode() == kParticleRenderMesh;
        const Mesh* firstMesh = renderer.GetCachedMesh(0);
        if (cache.particleCount == 0 || (meshMode && (firstMesh == nullptr || firstMesh->GetVertexCount() == 0)))
            continue;

        ParticleGeometryJobData* job = CreateParticleGeometryJob(renderer.m_Data, *system);
        PrepareGeometryJob(renderer, *system, camera, viewWidth, job->params);
        cache.drawMatrix = job->params.particleToWorld;
        if (meshMode)
        {
            MeshParticleDrawInfo& info = job->meshInfo;
            SetupMeshParticles(renderer, info, system->GetParticles());
            if (info.meshCount == 0 || info.GetVertexCount() == 0)
            {
                ParticleGeometryJob(&job->output, 0); // releases what it holds
                continue;
            }
            GeometryJobInstruction& instruction = meshes[size_t(meshCount)];
            instruction.output = &job->output;
            instruction.jobData = job;
            instruction.vertexStride = info.vertexStride;
            instruction.vertexCount = info.GetVertexCount();
            instruction.indexCount = info.GetIndexCount();
            // The scheduler lays each job's vertices out at a multiple of its own stride.
            cache.vertexByteOffset = (meshVertexBytes + info.vertexStride - 1) / info.vertexStride * info.vertexStride;
            cache.indexByteOffset = meshIndexBytes;
            meshVertexBytes = cache.vertexByteOffset + instruction.vertexCount * info.vertexStride;
            meshIndexBytes += instruction.indexCount * 2;
            cache.meshDrawInfo = info;
            for (MeshParticleSource& source : cache.meshDrawInfo.meshes)
                source = MeshParticleSource{};
            job->drawnMeshInfo = &cache.meshDrawInfo;
            meshTargets[size_t(meshCount)] = &cache.geometryChunk;
            ++meshCount;
            continue;
        }
        GeometryJobInstruction& instruction = billboards[size_t(billboardCount)];
        instruction.output = &job->output;
        instruction.jobData = job;
        instruction.vertexStride = sizeof(ParticleBillboardVertex);
        instruction.vertexCount = 4 * cache.particleCount;
        instruction.indexCount = 0;
        cache.vertexByteOffset = billboardBytes;
        cache.indexByteOffset = 0;
        billboardBytes += kBillboardBytesPerParticle * cache.particleCount;
        billboardTargets[size_t(billboardCount)] = &cache.geometryChunk;
        ++billboardCount;
        largest = std::max(largest, cache.particleCount);
    }

    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    if (largest > 0 && !nativeQuads)
    {
        GeometryJobInstruction& quads = billboards[size_t(billboardCount)];
        quads.output = &CreateQuadIndexJob()->output;
        quads.jobData = quads.output; // the record begins with its output
        quads.vertexStride = 1;
        quads.vertexCount = 0;
        quads.indexCount = 6 * std::min(largest, kMaxQuadsPerRange);
        billboardTargets[size_t(billboardCount)] = nullptr;
        ++billboardCount;
    }
    if (billboardCount == 0 && meshCount == 0)
        return;
    ScheduleGroup(device, meshes.data(), meshTargets.data(), meshCount, kPrimitiveTriangles);
    ScheduleGroup(device, billboards.data(), billboardTargets.data(), billboardCount,
                  nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles);
    ParticleSystem::SetRenderFence(device.InsertCPUFence());
}

void ParticleSystemRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    BaseRenderer* self = this;
    RenderManager* renderManager = GetRenderManager();
    if (Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr)
        GetGlobalCallbacks().rendererPrepare[kRendererType].Invoke(&self, 1, *camera);
    BatchEntry entry = {};
    entry.renderer = this;
    entry.subsetIndex = subsetIndex;
    entry.nodeIndex = -1;
    BatchRenderingArgs batch = {};
    batch.entries = &entry;
    batch.count = 1;
    RenderMultiple(batch, channels);
}

void ParticleSystemRenderer::RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels)
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();

    // Mesh particles: each renderer in its particle space, one draw per chunk.
    for (size_t n = 0; n < batch.count; ++n)
    {
        const ParticleSystemRenderer* particleRenderer = ParticleRendererOf(batch.entries[n]);
        if (particleRenderer == nullptr)
            continue;
        const ParticleSystemRenderer& renderer = *particleRenderer;
        const ParticleRenderCache& cache = renderer.m_RenderCache;
        const MeshParticleDrawInfo& info = cache.meshDrawInfo;
        if (renderer.GetRenderMode() != kParticleRenderMesh || cache.particleCount == 0 || info.meshCount == 0 ||
            !vbo.IsHandleValid(cache.geometryChunk))
            continue;
        device.SetWorldMatrixAndType(cache.drawMatrix, 0);
        if (ThreadSharedObject* properties = renderer.GetPropertyBlock())
            device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(properties));
        const uint32_t stride = info.vertexStride;
        for (int c = 0; c < info.chunkCount; ++c)
        {
            const uint32_t vStart = c > 0 ? info.chunkVertexEnd[c - 1] : 0;
            const uint32_t iStart = c > 0 ? info.chunkIndexEnd[c - 1] : 0;
            if (info.chunkIndexEnd[c] == iStart)
                continue;
            const DynamicVBOSubRange range{stride, cache.vertexByteOffset + vStart * stride, info.chunkVertexEnd[c] - vStart,
                                           cache.indexByteOffset + iStart * 2, info.chunkIndexEnd[c] - iStart};
            vbo.DrawChunk(cache.geometryChunk, channels.sourceMask, info.channelMask, info.vertexDeclaration, &range, 1);
        }
    }

    // Billboard vertices are in world space.
    device.SetWorldMatrixAndType(Matrix4x4f(), 0);
    dynamic_array<DynamicVBOSubRange> ranges(kMemTempAlloc);
    ranges.reserve(2 * batch.count);
    DynamicVBOChunkHandle chunk;
    for (size_t n = 0; n < batch.count; ++n)
    {
        const ParticleSystemRenderer* particleRenderer = ParticleRendererOf(batch.entries[n]);
        if (particleRenderer == nullptr)
            continue;
        const ParticleSystemRenderer& renderer = *particleRenderer;
        const ParticleRenderCache& cache = renderer.m_RenderCache;
        if (renderer.GetRenderMode() == kParticleRenderMesh || cache.particleCount == 0 ||
            !vbo.IsHandleValid(cache.geometryChunk))
            continue;
        // Renderers prepared by different calls lie in different chunks: each chunk is one draw.
        if (!ranges.empty() && std::memcmp(&chunk, &cache.geometryChunk, sizeof chunk) != 0)
        {
            DrawRanges(vbo, chunk, channels, ranges);
            ranges.clear();
        }
        chunk = cache.geometryChunk;
        if (ThreadSharedObject* properties = renderer.GetPropertyBlock())
            device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(properties));
        uint32_t offset = cache.vertexByteOffset;
        for (uint32_t left = cache.particleCount; left > 0;)
        {
            const uint32_t e = std::min(left, kMaxQuadsPerRange);
            ranges.push_back(DynamicVBOSubRange{uint32_t(sizeof(ParticleBillboardVertex)), offset, 4 * e, 0, 6 * e});
            offset += kBillboardBytesPerParticle * e;
            left -= e;
        }
    }
    DrawRanges(vbo, chunk, channels, ranges);
}
