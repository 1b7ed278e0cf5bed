#pragma once
// Meshes built from vertex lists for the mesh shape and mesh particle tests; they go with the
// fixture.
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

namespace particle_tests
{
struct MeshContents
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector4f> tangents;
    std::vector<float> uv0; // two floats a vertex
    std::vector<float> uv1; // three floats a vertex
    int topology = kMeshTopologyTriangles;
};

class ParticleMeshWorld : public ParticleWorld
{
protected:
    void TearDown() override
    {
        for (int id : m_Meshes)
            if (Object* mesh = FindInstanceIDInMap(id))
                DestroyObjectWithChecks(mesh, true);
        m_Meshes.clear();
        ParticleWorld::TearDown();
    }

    Mesh& MakeMesh(const MeshContents& c)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh->GetInstanceID());
        const uint32_t count = uint32_t(c.positions.size());
        mesh->SetVertices(c.positions.data(), count);
        if (!c.normals.empty())
            mesh->SetNormals(c.normals.data(), count);
        if (!c.colors.empty())
            mesh->SetColors(c.colors.data(), count);
        if (!c.tangents.empty())
            mesh->SetTangents(c.tangents.data(), count);
        if (!c.uv0.empty())
            mesh->SetUv(0, c.uv0.data(), 2, count);
        if (!c.uv1.empty())
            mesh->SetUv(1, c.uv1.data(), 3, count);
        mesh->SetIndexData(c.indices.data(), uint32_t(c.indices.size()));
        SubMesh subMesh;
        subMesh.topology = c.topology;
        subMesh.indexCount = uint32_t(c.indices.size());
        subMesh.vertexCount = count;
        mesh->SetSubMeshes(&subMesh, 1);
        mesh->RecalculateBounds();
        return *mesh;
    }

    std::vector<int> m_Meshes;
};
} // namespace particle_tests
