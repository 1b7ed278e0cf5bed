// A mesh's stored form read from damaged data (first byte: byte order), then the particle paths
// that walk its indices and vertices: the mesh shape's triangle table and its three placements,
// and the mesh particles' setup and vertex writers. Every table entry must name a vertex of the
// mesh, and every index the job writes a vertex of its own chunk. A read claiming more bytes than
// it was given aborts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/MeshParticles.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleGeometryJob.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/MeshFuzzRead.h"

namespace
{
constexpr size_t kShapeParticles = 32;
constexpr size_t kMeshParticles = 40;
// Larger meshes only cost time: the writers' loops are the same.
constexpr uint32_t kMaxWrittenVertices = 4096;

void BornAtTheEmitter(ParticleSystemParticles& ps, size_t n)
{
    ps.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        ps.position[i] = Vector3f::zero;
        ps.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        ps.rotation[i] = 0.5f * float(i);
        ps.randomSeed[i] = uint32_t(i * 2654435761u);
    }
}

void EmitFromTheMesh(Mesh& mesh)
{
    ShapeModule shape;
    shape.type = ShapeMesh;
    shape.m_Mesh = PPtr<Mesh>(&mesh);
    shape.m_UseMeshColors = true;
    shape.m_MeshNormalOffset = 0.25f;
    shape.ResolveMesh();
    for (const ShapeTriangle& t : shape.triangles)
        if (t.index0 >= mesh.GetVertexCount() || t.index1 >= mesh.GetVertexCount() || t.index2 >= mesh.GetVertexCount())
            std::abort();
    for (const int placement : {PlacementVertex, PlacementEdge, PlacementTriangle})
    {
        shape.placementMode = placement;
        shape.PrepareMeshData(Matrix4x4f());
        ParticleSystemParticles ps;
        BornAtTheEmitter(ps, kShapeParticles);
        ParticleSystemState st;
        shape.Start(st, ps, Matrix4x4f(), 0);
        shape.ReleaseMeshData();
    }
}

void DrawAsMeshParticles(Mesh& mesh)
{
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->SetMeshReference(0, PPtr<Mesh>(&mesh));
    renderer->SetMeshReference(1, PPtr<Mesh>(&mesh));
    renderer->RebuildMeshCache();
    ParticleSystemParticles ps;
    ps.SetUsesAxisOfRotation();
    BornAtTheEmitter(ps, kMeshParticles);
    MeshParticleDrawInfo info;
    SetupMeshParticles(*renderer, info, ps);
    if (info.meshCount > 0 && mesh.GetVertexCount() <= kMaxWrittenVertices)
    {
        std::vector<uint8_t> vertices(size_t(info.GetVertexCount()) * info.vertexStride);
        std::vector<uint16_t> indices(info.GetIndexCount());
        ParticleRenderTemp temp;
        AllocateParticleRenderTemp(temp, kMeshParticles, false);
        for (size_t i = 0; i < kMeshParticles; ++i)
        {
            temp.colors[i] = ColorRGBA32(200, 100, 50, 255);
            temp.sizes[i] = 1.0f;
        }
        BuildMeshParticles(ParticleRenderParams(), Vector3f(0.1f, 0.2f, 0.3f), ps, temp, info, vertices.data(),
                           info.GetVertexCount(), indices.data(), info.GetIndexCount());
        for (int c = 0; c < info.chunkCount; ++c)
        {
            const uint32_t vStart = c > 0 ? info.chunkVertexEnd[c - 1] : 0;
            const uint32_t iStart = c > 0 ? info.chunkIndexEnd[c - 1] : 0;
            for (uint32_t i = iStart; i < info.chunkIndexEnd[c]; ++i)
                if (indices[i] >= info.chunkVertexEnd[c] - vStart)
                    std::abort();
        }
        FreeParticleRenderTemp(temp);
    }
    ReleaseMeshParticleSources(info);
    Object::DeleteObjectNow(renderer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartObjectModelOnce();
    if (size == 0)
        return 0;
    Mesh* mesh = ReadFuzzedMesh(data, size);
    EmitFromTheMesh(*mesh);
    DrawAsMeshParticles(*mesh);
    Object::DeleteObjectNow(mesh);
    return 0;
}
