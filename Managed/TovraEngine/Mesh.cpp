#include "Managed/TovraEngine/Mesh.h"

namespace TovraEngine
{
namespace
{
template <class T> using MeshArray = qorvax::Array<T>*;
} // namespace

void CombineInstance::set_mesh(Mesh* mesh)
{
    m_MeshInstanceID = Object::op_Implicit(mesh) ? mesh->GetInstanceID() : 0;
}

void Mesh::ctor()
{
    static qorvax::InternalCall<void(Mesh*)> s_Call("TovraEngine.Mesh::Internal_Create(TovraEngine.Mesh)");
    s_Call(this);
}

void Mesh::Clear(bool keepVertexLayout)
{
    static qorvax::InternalCall<void(Mesh*, bool)> s_Call("TovraEngine.Mesh::Clear(System.Boolean)");
    s_Call(this, keepVertexLayout);
}

qorvax::Array<Vector3>* Mesh::get_vertices()
{
    static qorvax::InternalCall<MeshArray<Vector3>(Mesh*)> s_Call("TovraEngine.Mesh::get_vertices()");
    return s_Call(this);
}

void Mesh::set_vertices(qorvax::Array<Vector3>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Vector3>)> s_Call(
        "TovraEngine.Mesh::set_vertices(TovraEngine.Vector3[])");
    s_Call(this, value);
}

qorvax::Array<Vector3>* Mesh::get_normals()
{
    static qorvax::InternalCall<MeshArray<Vector3>(Mesh*)> s_Call("TovraEngine.Mesh::get_normals()");
    return s_Call(this);
}

void Mesh::set_normals(qorvax::Array<Vector3>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Vector3>)> s_Call(
        "TovraEngine.Mesh::set_normals(TovraEngine.Vector3[])");
    s_Call(this, value);
}

qorvax::Array<Vector4>* Mesh::get_tangents()
{
    static qorvax::InternalCall<MeshArray<Vector4>(Mesh*)> s_Call("TovraEngine.Mesh::get_tangents()");
    return s_Call(this);
}

qorvax::Array<Vector2>* Mesh::get_uv()
{
    static qorvax::InternalCall<MeshArray<Vector2>(Mesh*)> s_Call("TovraEngine.Mesh::get_uv()");
    return s_Call(this);
}

void Mesh::set_uv(qorvax::Array<Vector2>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Vector2>)> s_Call("TovraEngine.Mesh::set_uv(TovraEngine.Vector2[])");
    s_Call(this, value);
}

qorvax::Array<Vector2>* Mesh::get_uv2()
{
    static qorvax::InternalCall<MeshArray<Vector2>(Mesh*)> s_Call("TovraEngine.Mesh::get_uv2()");
    return s_Call(this);
}

void Mesh::set_uv2(qorvax::Array<Vector2>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Vector2>)> s_Call(
        "TovraEngine.Mesh::set_uv2(TovraEngine.Vector2[])");
    s_Call(this, value);
}

void Mesh::set_uv4(qorvax::Array<Vector2>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Vector2>)> s_Call(
        "TovraEngine.Mesh::set_uv4(TovraEngine.Vector2[])");
    s_Call(this, value);
}

qorvax::Array<Color>* Mesh::get_colors()
{
    static qorvax::InternalCall<MeshArray<Color>(Mesh*)> s_Call("TovraEngine.Mesh::get_colors()");
    return s_Call(this);
}

void Mesh::set_colors(qorvax::Array<Color>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<Color>)> s_Call(
        "TovraEngine.Mesh::set_colors(TovraEngine.Color[])");
    s_Call(this, value);
}

qorvax::Array<Color32>* Mesh::get_colors32()
{
    static qorvax::InternalCall<MeshArray<Color32>(Mesh*)> s_Call("TovraEngine.Mesh::get_colors32()");
    return s_Call(this);
}

qorvax::Array<int32_t>* Mesh::get_triangles()
{
    static qorvax::InternalCall<MeshArray<int32_t>(Mesh*)> s_Call("TovraEngine.Mesh::get_triangles()");
    return s_Call(this);
}

void Mesh::set_triangles(qorvax::Array<int32_t>* value)
{
    static qorvax::InternalCall<void(Mesh*, MeshArray<int32_t>)> s_Call(
        "TovraEngine.Mesh::set_triangles(System.Int32[])");
    s_Call(this, value);
}

void Mesh::SetVertices(qorvax::List<Vector3>* inVertices)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Object*)> s_Call(
        "TovraEngine.Mesh::SetVerticesInternal(System.Object)");
    s_Call(this, inVertices);
}

void Mesh::SetNormals(qorvax::List<Vector3>* inNormals)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Object*)> s_Call(
        "TovraEngine.Mesh::SetNormalsInternal(System.Object)");
    s_Call(this, inNormals);
}

void Mesh::SetTangents(qorvax::List<Vector4>* inTangents)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Object*)> s_Call(
        "TovraEngine.Mesh::SetTangentsInternal(System.Object)");
    s_Call(this, inTangents);
}

void Mesh::SetColors(qorvax::List<Color32>* inColors)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Object*)> s_Call(
        "TovraEngine.Mesh::SetColors32Internal(System.Object)");
    s_Call(this, inColors);
}

void Mesh::SetTriangles(qorvax::List<int32_t>* inTriangles, int32_t submesh)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Object*, int32_t)> s_Call(
        "TovraEngine.Mesh::SetTrianglesInternal(System.Object,System.Int32)");
    s_Call(this, inTriangles, submesh);
}

void Mesh::SetUVs(int32_t channel, qorvax::List<Vector2>* uvs)
{
    static qorvax::InternalCall<qorvax::ArrayBase*(qorvax::Object*)> s_Extract(
        "TovraEngine.Mesh::ExtractListData(System.Object)");
    static qorvax::InternalCall<void(Mesh*, qorvax::ArrayBase*, int32_t, int32_t, int32_t)> s_Set(
        "TovraEngine.Mesh::SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)");
    qorvax::ArrayBase* items = s_Extract(uvs);
    if (uvs == nullptr) qorvax::RaiseNullReference("");
    s_Set(this, items, channel, 2, uvs->get_Count());
}

qorvax::Array<int32_t>* Mesh::GetIndices(int32_t submesh)
{
    static qorvax::InternalCall<MeshArray<int32_t>(Mesh*, int32_t)> s_Call(
        "TovraEngine.Mesh::GetIndices(System.Int32)");
    return s_Call(this, submesh);
}

void Mesh::RecalculateBounds()
{
    static qorvax::InternalCall<void(Mesh*)> s_Call("TovraEngine.Mesh::RecalculateBounds()");
    s_Call(this);
}

void Mesh::RecalculateNormals()
{
    static qorvax::InternalCall<void(Mesh*)> s_Call("TovraEngine.Mesh::RecalculateNormals()");
    s_Call(this);
}

void Mesh::CombineMeshes(qorvax::Array<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices)
{
    static qorvax::InternalCall<void(Mesh*, qorvax::Array<CombineInstance>*, bool, bool)> s_Call(
        "TovraEngine.Mesh::CombineMeshes(TovraEngine.CombineInstance[],System.Boolean,System.Boolean)");
    s_Call(this, combine, mergeSubMeshes, useMatrices);
}

Mesh* MeshFilter::get_mesh()
{
    static qorvax::InternalCall<Mesh*(MeshFilter*)> s_Call("TovraEngine.MeshFilter::get_mesh()");
    return s_Call(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    static qorvax::InternalCall<void(MeshFilter*, Mesh*)> s_Call("TovraEngine.MeshFilter::set_mesh(TovraEngine.Mesh)");
    s_Call(this, value);
}

Mesh* MeshFilter::get_sharedMesh()
{
    static qorvax::InternalCall<Mesh*(MeshFilter*)> s_Call("TovraEngine.MeshFilter::get_sharedMesh()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::CombineInstance);
QORVAX_DESCRIBE_CLASS(TovraEngine::Mesh);
QORVAX_DESCRIBE_CLASS(TovraEngine::MeshFilter);
