#pragma once
// Meshes as scripts build them: vertex and index data as arrays or lists (read in place by the
// natives, never copied here), mesh combination, and the mesh filter that holds a mesh.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Mesh;

// One mesh of a combination: the mesh by instance identifier, its sub-mesh and its transform (72
// bytes, as the native combination reads them).
struct CombineInstance
{
    int32_t m_MeshInstanceID;
    int32_t m_SubMeshIndex;
    Matrix4x4 m_Transform;

    // A null or destroyed mesh stores 0.
    void set_mesh(Mesh* mesh);
    int32_t get_subMeshIndex() const { return m_SubMeshIndex; }
    void set_subMeshIndex(int32_t value) { m_SubMeshIndex = value; }
    Matrix4x4 get_transform() const { return m_Transform; }
    void set_transform(Matrix4x4 value) { m_Transform = value; }

    QORVAX_STRUCT(CombineInstance, "TovraEngine.dll", "TovraEngine", "CombineInstance")
    {
        c.Field("m_MeshInstanceID", &CombineInstance::m_MeshInstanceID, qorvax::kFieldPrivate);
        c.Field("m_SubMeshIndex", &CombineInstance::m_SubMeshIndex, qorvax::kFieldPrivate);
        c.Field("m_Transform", &CombineInstance::m_Transform, qorvax::kFieldPrivate);
        c.Property("mesh", nullptr, &CombineInstance::set_mesh);
        c.Property("subMeshIndex", &CombineInstance::get_subMeshIndex, &CombineInstance::set_subMeshIndex);
        c.Property("transform", &CombineInstance::get_transform, &CombineInstance::set_transform);
    }
};
static_assert(sizeof(CombineInstance) == 72);

class Mesh : public Object
{
public:
    void ctor();

    void Clear() { Clear(true); }
    void Clear(bool keepVertexLayout);
    qorvax::Array<Vector3>* get_vertices();
    void set_vertices(qorvax::Array<Vector3>* value);
    qorvax::Array<Vector3>* get_normals();
    void set_normals(qorvax::Array<Vector3>* value);
    qorvax::Array<Vector4>* get_tangents();
    qorvax::Array<Vector2>* get_uv();
    void set_uv(qorvax::Array<Vector2>* value);
    qorvax::Array<Vector2>* get_uv2();
    void set_uv2(qorvax::Array<Vector2>* value);
    void set_uv4(qorvax::Array<Vector2>* value);
    qorvax::Array<Color>* get_colors();
    void set_colors(qorvax::Array<Color>* value);
    qorvax::Array<Color32>* get_colors32();
    qorvax::Array<int32_t>* get_triangles();
    void set_triangles(qorvax::Array<int32_t>* value);

    void SetVertices(qorvax::List<Vector3>* inVertices);
    void SetNormals(qorvax::List<Vector3>* inNormals);
    void SetTangents(qorvax::List<Vector4>* inTangents);
    void SetColors(qorvax::List<Color32>* inColors);
    void SetTriangles(qorvax::List<int32_t>* inTriangles, int32_t submesh);
    // The list's first Count coordinates, whatever its capacity; a null list raises the null-reference error.
    void SetUVs(int32_t channel, qorvax::List<Vector2>* uvs);

    qorvax::Array<int32_t>* GetIndices(int32_t submesh);
    void RecalculateBounds();
    void RecalculateNormals();
    void CombineMeshes(qorvax::Array<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices);

    QORVAX_CLASS(Mesh, Object, "TovraEngine.dll", "TovraEngine", "Mesh")
    {
        c.Sealed();
        c.Constructor(&Mesh::ctor);
        c.Method("Clear", static_cast<void (Mesh::*)()>(&Mesh::Clear));
        c.Method("Clear", static_cast<void (Mesh::*)(bool)>(&Mesh::Clear));
        c.Property("vertices", &Mesh::get_vertices, &Mesh::set_vertices);
        c.Property("normals", &Mesh::get_normals, &Mesh::set_normals);
        c.Property("tangents", &Mesh::get_tangents);
        c.Property("uv", &Mesh::get_uv, &Mesh::set_uv);
        c.Property("uv2", &Mesh::get_uv2, &Mesh::set_uv2);
        c.Property("uv4", nullptr, &Mesh::set_uv4);
        c.Property("colors", &Mesh::get_colors, &Mesh::set_colors);
        c.Property("colors32", &Mesh::get_colors32);
        c.Property("triangles", &Mesh::get_triangles, &Mesh::set_triangles);
        c.Method("SetVertices", &Mesh::SetVertices);
        c.Method("SetNormals", &Mesh::SetNormals);
        c.Method("SetTangents", &Mesh::SetTangents);
        c.Method("SetColors", &Mesh::SetColors);
        c.Method("SetTriangles", &Mesh::SetTriangles);
        c.Method("SetUVs", &Mesh::SetUVs);
        c.Method("GetIndices", &Mesh::GetIndices);
        c.Method("RecalculateBounds", &Mesh::RecalculateBounds);
        c.Method("RecalculateNormals", &Mesh::RecalculateNormals);
        c.Method("CombineMeshes", &Mesh::CombineMeshes);
    }
};

class MeshFilter : public Component
{
public:
    // The filter's own instance of its mesh, made on first use.
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
    Mesh* get_sharedMesh();

    QORVAX_CLASS(MeshFilter, Component, "TovraEngine.dll", "TovraEngine", "MeshFilter")
    {
        c.Sealed();
        c.Property("mesh", &MeshFilter::get_mesh, &MeshFilter::set_mesh);
        c.Property("sharedMesh", &MeshFilter::get_sharedMesh);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CombineInstance);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Mesh);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::MeshFilter);
