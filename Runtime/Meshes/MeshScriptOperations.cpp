#include "Runtime/Meshes/MeshScriptOperations.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombiner.h"

namespace MeshScriptOperations
{
namespace
{
// True when readable; otherwise logs the refusal with what was attempted.
bool CheckReadable(const Mesh& mesh, const char* what)
{
    if (mesh.IsReadable())
        return true;
    ErrorString(FormatString("Not allowed to %s on mesh '%s'", what, mesh.GetName()));
    return false;
}

template <class T>
bool CopyOut(Mesh& mesh, const char* what, const ValueStorage<T>& storage, bool (*read)(const Mesh&, T*))
{
    if (!CheckReadable(mesh, what) || mesh.GetVertexData().GetDataPtr() == nullptr)
        return false;
    return read(mesh, storage.allocate(mesh.GetVertexCount(), storage.context));
}

template <class T>
void CopyOut(Mesh& mesh, const char* what, dynamic_array<T>& out, bool (*read)(const Mesh&, T*))
{
    out.clear();
    const ValueStorage<T> storage{[](size_t count, void* context) {
                                      auto& values = *static_cast<dynamic_array<T>*>(context);
                                      values.resize_initialized(count, T());
                                      return values.data();
                                  },
                                  &out};
    if (!CopyOut(mesh, what, storage, read))
        out.clear();
}

template <class T, int Channel, int Components>
bool ReadDirections(const Mesh& mesh, T* out)
{
    const VertexData& vertices = mesh.GetVertexData();
    if (!vertices.HasChannel(ShaderChannel(Channel)))
        return false;
    SingleChannelVertexView view(out, vertices.GetVertexCount(), ShaderChannel(Channel), kChannelFormatFloat,
                                 Components);
    VertexData::CopyChannels(vertices.GetVertexCount(), 1u << Channel, vertices.GetView(), view.GetView());
    return true;
}
} // namespace

Mesh* CreateMesh()
{
    Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    return mesh;
}

void GetVertices(Mesh& mesh, dynamic_array<Vector3f>& out)
{
    CopyOut<Vector3f>(mesh, "access vertices", out, [](const Mesh& m, Vector3f* o) { return m.GetVertices(o); });
}

bool GetVertices(Mesh& mesh, const ValueStorage<Vector3f>& storage)
{
    return CopyOut<Vector3f>(mesh, "access vertices", storage, [](const Mesh& m, Vector3f* o) { return m.GetVertices(o); });
}

void SetVertices(Mesh& mesh, const Vector3f* values, uint32_t count)
{
    if (CheckReadable(mesh, "access vertices"))
        mesh.SetVertices(values, count);
}

void GetNormals(Mesh& mesh, dynamic_array<Vector3f>& out)
{
    CopyOut<Vector3f>(mesh, "access normals", out, &ReadDirections<Vector3f, kShaderChannelNormal, 3>);
}

bool GetNormals(Mesh& mesh, const ValueStorage<Vector3f>& storage)
{
    return CopyOut<Vector3f>(mesh, "access normals", storage, &ReadDirections<Vector3f, kShaderChannelNormal, 3>);
}

void SetNormals(Mesh& mesh, const Vector3f* values, uint32_t count)
{
    if (CheckReadable(mesh, "access normals"))
        mesh.SetNormals(values, count);
}

void GetTangents(Mesh& mesh, dynamic_array<Vector4f>& out)
{
    CopyOut<Vector4f>(mesh, "access tangents", out, &ReadDirections<Vector4f, kShaderChannelTangent, 4>);
}

bool GetTangents(Mesh& mesh, const ValueStorage<Vector4f>& storage)
{
    return CopyOut<Vector4f>(mesh, "access tangents", storage, &ReadDirections<Vector4f, kShaderChannelTangent, 4>);
}

void SetTangents(Mesh& mesh, const Vector4f* values, uint32_t count)
{
    if (CheckReadable(mesh, "access tangents"))
        mesh.SetTangents(values, count);
}

void GetUv(Mesh& mesh, int set, dynamic_array<Vector2f>& out)
{
    out.clear();
    if (!CheckReadable(mesh, "access uv") || mesh.GetVertexData().GetDataPtr() == nullptr)
        return;
    out.resize_initialized(mesh.GetVertexCount(), Vector2f());
    if (!mesh.GetUv(set, &out.data()->x, 2))
        out.clear();
}

void SetUv(Mesh& mesh, int set, const Vector2f* values, uint32_t count)
{
    if (CheckReadable(mesh, "access uv"))
        mesh.SetUv(set, values != nullptr ? &values->x : nullptr, 2, count);
}

void SetUvs(Mesh& mesh, int set, const float* values, int dimension, uint32_t count)
{
    if (dimension < 2 || dimension > 4)
        return;
    if (CheckReadable(mesh, "access uv"))
        mesh.SetUv(set, values, dimension, count);
}

void GetColors(Mesh& mesh, dynamic_array<ColorRGBAf>& out)
{
    CopyOut<ColorRGBAf>(mesh, "access colors", out, [](const Mesh& m, ColorRGBAf* o) { return m.GetColorsFloat(o); });
}

bool GetColors(Mesh& mesh, const ValueStorage<ColorRGBAf>& storage)
{
    return CopyOut<ColorRGBAf>(mesh, "access colors", storage, [](const Mesh& m, ColorRGBAf* o) { return m.GetColorsFloat(o); });
}

void SetColors(Mesh& mesh, const ColorRGBAf* values, uint32_t count)
{
    if (CheckReadable(mesh, "access colors"))
        mesh.SetColorsFloat(values, count);
}

void GetColors32(Mesh& mesh, dynamic_array<ColorRGBA32>& out)
{
    CopyOut<ColorRGBA32>(mesh, "access colors", out, [](const Mesh& m, ColorRGBA32* o) { return m.GetColors(o); });
}

bool GetColors32(Mesh& mesh, const ValueStorage<ColorRGBA32>& storage)
{
    return CopyOut<ColorRGBA32>(mesh, "access colors", storage, [](const Mesh& m, ColorRGBA32* o) { return m.GetColors(o); });
}

void SetColors32(Mesh& mesh, const ColorRGBA32* values, uint32_t count)
{
    if (CheckReadable(mesh, "access colors"))
        mesh.SetColors(values, count);
}

void RecalculateBounds(Mesh& mesh)
{
    if (!CheckReadable(mesh, "call RecalculateBounds()"))
        return;
    mesh.RecalculateBounds();
    mesh.NotifyBoundsChanged();
}

void RecalculateNormals(Mesh& mesh)
{
    if (CheckReadable(mesh, "call RecalculateNormals()"))
        mesh.RecalculateNormals();
}

void GetTriangles(Mesh& mesh, dynamic_array<int32_t>& out)
{
    out.clear();
    if (CheckReadable(mesh, "access triangles"))
        mesh.GetTriangles(out);
}

void SetTriangles(Mesh& mesh, const int32_t* indices, uint32_t count)
{
    if (!CheckReadable(mesh, "access triangles"))
        return;
    mesh.SetSubMeshCount(1, true);
    mesh.SetIndices(indices, count, 0, kMeshTopologyTriangles, Mesh::kIndicesDirtyCollision);
}

void SetTriangles(Mesh& mesh, const int32_t* indices, uint32_t count, int subMesh)
{
    if (!CheckReadable(mesh, "call SetTriangles()"))
        return;
    mesh.SetIndices(indices, count, subMesh < 0 ? mesh.GetSubMeshCount() : uint32_t(subMesh), kMeshTopologyTriangles,
                    Mesh::kIndicesDirtyCollision);
}

void GetIndices(Mesh& mesh, int subMesh, dynamic_array<int32_t>& out)
{
    out.clear();
    if (CheckReadable(mesh, "call GetIndices()"))
        mesh.GetIndices(out, subMesh < 0 ? mesh.GetSubMeshCount() : uint32_t(subMesh));
}

void CombineMeshes(Mesh& target, const ScriptCombineInstance* instances, uint32_t count, bool mergeSubMeshes,
                   bool useMatrices)
{
    dynamic_array<CombineInstance> resolved(kMemTempAlloc);
    resolved.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Object* object = PPtrToObject(instances[i].meshInstanceID);
        resolved[i].mesh = object != nullptr && object->GetClassID() == Mesh::kClassID ? static_cast<Mesh*>(object)
                                                                                      : nullptr;
        resolved[i].subMeshIndex = instances[i].subMeshIndex;
        resolved[i].transform = instances[i].transform;
    }
    ::CombineMeshes(resolved.data(), resolved.size(), target, mergeSubMeshes, useMatrices);
}
} // namespace MeshScriptOperations
