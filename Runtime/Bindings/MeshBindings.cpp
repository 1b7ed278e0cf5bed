// Internal calls of TovraEngine.Mesh, MeshFilter and SkinnedMeshRenderer over MeshScriptOperations and
// RendererScriptOperations (which apply the readability rule). Arrays and lists are read in place,
// and vertex data is answered in arrays the mesh writes straight into; a count a script passes is
// checked against the array it describes before anything is read.
#include <cstdint>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshScriptOperations.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/RendererScriptOperations.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
template <class T> const T* MeshArrayValues(ScriptingArrayPtr array, uint32_t& count)
{
    size_t length = 0;
    const void* values = GetScriptingArrayValues(array, sizeof(T), length);
    count = uint32_t(length);
    return static_cast<const T*>(values);
}

// False when the list's item count runs past its array (already logged): the call changes nothing.
template <class T> bool MeshListValues(ScriptingObjectPtr list, const T*& values, uint32_t& count)
{
    const void* first = nullptr;
    size_t length = 0;
    if (!GetScriptingListValues(list, sizeof(T), first, length)) return false;
    values = static_cast<const T*>(first);
    count = uint32_t(length);
    return true;
}

template <class T> ScriptingArrayPtr NewMeshValueArray(ScriptingClassPtr elementClass, const dynamic_array<T>& values)
{
    return CreateScriptingArrayFromValues(elementClass, values.data(), values.size(), sizeof(T));
}

// A getter's values written straight into the new managed array it answers; an empty one where the
// getter answers nothing.
template <class T> struct NewArrayStorage
{
    ScriptingClassPtr elementClass;
    ScriptingArrayPtr array = nullptr;

    static T* Allocate(size_t count, void* context)
    {
        auto& self = *static_cast<NewArrayStorage*>(context);
        self.array = ScriptingArrayNewForOverwrite(self.elementClass, count);
        return count != 0 ? static_cast<T*>(ScriptingArrayElementAddress(self.array, 0, sizeof(T))) : nullptr;
    }
};

template <class T>
ScriptingArrayPtr NewMeshValueArray(ScriptingClassPtr elementClass, Mesh& mesh,
                                    bool (*get)(Mesh&, const MeshScriptOperations::ValueStorage<T>&))
{
    NewArrayStorage<T> storage{elementClass, nullptr};
    if (get(mesh, {&NewArrayStorage<T>::Allocate, &storage})) return storage.array;
    return ScriptingArrayNew(elementClass, int(sizeof(T)), 0);
}

ScriptingArrayPtr NewIndexArray(const dynamic_array<int32_t>& indices)
{
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr intClass = manager != nullptr ? manager->GetCommonClasses().int_32 : nullptr;
    if (intClass == nullptr) intClass = ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Int32");
    return NewMeshValueArray(intClass, indices);
}

ScriptingObjectPtr MeshWrapper(Mesh* mesh)
{
    return mesh != nullptr ? GetOrCreateScriptingWrapper(mesh) : nullptr;
}

// A mesh argument: null, destroyed or not a mesh reads as no mesh.
Mesh* MeshArgument(ScriptingObjectPtr mesh)
{
    return dynamic_cast<Mesh*>(ScriptingObjectGetCachedPtr(mesh));
}

// The managed CombineInstance, 72 bytes.
struct ScriptingCombineInstance
{
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
static_assert(sizeof(ScriptingCombineInstance) == 72);
} // namespace

// internal call: TovraEngine.MeshFilter::get_mesh
ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self)
{
    return MeshWrapper(RendererScriptOperations::GetMesh(*ScriptingObjectToNativeOrRaise<MeshFilter>(self)));
}

// internal call: TovraEngine.MeshFilter::set_mesh
void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    RendererScriptOperations::SetMesh(*ScriptingObjectToNativeOrRaise<MeshFilter>(self), MeshArgument(mesh));
}

// internal call: TovraEngine.MeshFilter::get_sharedMesh
ScriptingObjectPtr MeshFilter_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    return MeshWrapper(RendererScriptOperations::GetSharedMesh(*ScriptingObjectToNativeOrRaise<MeshFilter>(self)));
}

// internal call: TovraEngine.Mesh::Internal_Create
void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr mono)
{
    BindScriptingWrapper(mono, MeshScriptOperations::CreateMesh());
}

// internal call: TovraEngine.Mesh::Clear
void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self)->Clear(keepVertexLayout);
}

// internal call: TovraEngine.Mesh::get_vertices
ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self)
{
    return NewMeshValueArray<Vector3f>(GetCoreScriptingClasses().vector3, *ScriptingObjectToNativeOrRaise<Mesh>(self),
                             &MeshScriptOperations::GetVertices);
}

// internal call: TovraEngine.Mesh::set_vertices
void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const Vector3f* values = MeshArrayValues<Vector3f>(value, count);
    MeshScriptOperations::SetVertices(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::SetVerticesInternal
void Mesh_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const Vector3f* values = nullptr;
    uint32_t count = 0;
    if (MeshListValues(vertices, values, count)) MeshScriptOperations::SetVertices(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::get_normals
ScriptingArrayPtr Mesh_Get_Custom_PropNormals(ScriptingObjectPtr self)
{
    return NewMeshValueArray<Vector3f>(GetCoreScriptingClasses().vector3, *ScriptingObjectToNativeOrRaise<Mesh>(self),
                             &MeshScriptOperations::GetNormals);
}

// internal call: TovraEngine.Mesh::set_normals
void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const Vector3f* values = MeshArrayValues<Vector3f>(value, count);
    MeshScriptOperations::SetNormals(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::SetNormalsInternal
void Mesh_CUSTOM_SetNormalsInternal(ScriptingObjectPtr self, ScriptingObjectPtr normals)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const Vector3f* values = nullptr;
    uint32_t count = 0;
    if (MeshListValues(normals, values, count)) MeshScriptOperations::SetNormals(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::get_tangents
ScriptingArrayPtr Mesh_Get_Custom_PropTangents(ScriptingObjectPtr self)
{
    return NewMeshValueArray<Vector4f>(GetCoreScriptingClasses().vector4, *ScriptingObjectToNativeOrRaise<Mesh>(self),
                             &MeshScriptOperations::GetTangents);
}

// internal call: TovraEngine.Mesh::SetTangentsInternal
void Mesh_CUSTOM_SetTangentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr tangents)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const Vector4f* values = nullptr;
    uint32_t count = 0;
    if (MeshListValues(tangents, values, count)) MeshScriptOperations::SetTangents(*mesh, values, count);
}

namespace
{
ScriptingArrayPtr GetUvSet(ScriptingObjectPtr self, int set)
{
    dynamic_array<Vector2f> values(kMemTempAlloc);
    MeshScriptOperations::GetUv(*ScriptingObjectToNativeOrRaise<Mesh>(self), set, values);
    return NewMeshValueArray(GetCoreScriptingClasses().vector2, values);
}

// A null array removes the set.
void SetUvSet(ScriptingObjectPtr self, int set, ScriptingArrayPtr value)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const Vector2f* values = MeshArrayValues<Vector2f>(value, count);
    MeshScriptOperations::SetUv(*mesh, set, values, count);
}
} // namespace

// internal call: TovraEngine.Mesh::get_uv
ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self)
{
    return GetUvSet(self, 0);
}

// internal call: TovraEngine.Mesh::get_uv2
ScriptingArrayPtr Mesh_Get_Custom_PropUv2(ScriptingObjectPtr self)
{
    return GetUvSet(self, 1);
}

// internal call: TovraEngine.Mesh::set_uv
void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SetUvSet(self, 0, value);
}

// internal call: TovraEngine.Mesh::set_uv2
void Mesh_Set_Custom_PropUv2(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SetUvSet(self, 1, value);
}

// internal call: TovraEngine.Mesh::set_uv4
void Mesh_Set_Custom_PropUv4(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SetUvSet(self, 3, value);
}

// internal call: TovraEngine.Mesh::SetUVsInternal
void Mesh_CUSTOM_SetUVsInternal(ScriptingObjectPtr self, ScriptingArrayPtr uvs, int channel, int dim, int arraySize)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    if (dim < 2 || dim > 4) return;
    if (uvs == nullptr)
    {
        MeshScriptOperations::SetUv(*mesh, channel, nullptr, 0);
        return;
    }
    const size_t length = ScriptingArrayLength(uvs);
    if (arraySize < 0 || size_t(arraySize) > length)
    {
        ErrorString(FormatString("SetUVs: %d coordinates asked of an array of %zu", arraySize, length));
        return;
    }
    const size_t elementSize = sizeof(float) * size_t(dim);
    const auto* values = length != 0 ? static_cast<const float*>(ScriptingArrayElementAddress(uvs, 0, elementSize)) : nullptr;
    MeshScriptOperations::SetUvs(*mesh, channel, values, dim, uint32_t(arraySize));
}

// internal call: TovraEngine.Mesh::ExtractListData
ScriptingArrayPtr Mesh_CUSTOM_ExtractListData(ScriptingObjectPtr list)
{
    return GetScriptingListBackingArray(list);
}

// internal call: TovraEngine.Mesh::get_colors
ScriptingArrayPtr Mesh_Get_Custom_PropColors(ScriptingObjectPtr self)
{
    return NewMeshValueArray<ColorRGBAf>(GetCoreScriptingClasses().color, *ScriptingObjectToNativeOrRaise<Mesh>(self),
                             &MeshScriptOperations::GetColors);
}

// internal call: TovraEngine.Mesh::set_colors
void Mesh_Set_Custom_PropColors(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const ColorRGBAf* values = MeshArrayValues<ColorRGBAf>(value, count);
    MeshScriptOperations::SetColors(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::get_colors32
ScriptingArrayPtr Mesh_Get_Custom_PropColors32(ScriptingObjectPtr self)
{
    return NewMeshValueArray<ColorRGBA32>(GetCoreScriptingClasses().color32, *ScriptingObjectToNativeOrRaise<Mesh>(self),
                             &MeshScriptOperations::GetColors32);
}

// internal call: TovraEngine.Mesh::SetColors32Internal
void Mesh_CUSTOM_SetColors32Internal(ScriptingObjectPtr self, ScriptingObjectPtr colors)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const ColorRGBA32* values = nullptr;
    uint32_t count = 0;
    if (MeshListValues(colors, values, count)) MeshScriptOperations::SetColors32(*mesh, values, count);
}

// internal call: TovraEngine.Mesh::RecalculateBounds
void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self)
{
    MeshScriptOperations::RecalculateBounds(*ScriptingObjectToNativeOrRaise<Mesh>(self));
}

// internal call: TovraEngine.Mesh::RecalculateNormals
void Mesh_CUSTOM_RecalculateNormals(ScriptingObjectPtr self)
{
    MeshScriptOperations::RecalculateNormals(*ScriptingObjectToNativeOrRaise<Mesh>(self));
}

// internal call: TovraEngine.Mesh::get_triangles
ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(ScriptingObjectPtr self)
{
    dynamic_array<int32_t> indices(kMemTempAlloc);
    MeshScriptOperations::GetTriangles(*ScriptingObjectToNativeOrRaise<Mesh>(self), indices);
    return NewIndexArray(indices);
}

// internal call: TovraEngine.Mesh::set_triangles
void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const int32_t* indices = MeshArrayValues<int32_t>(value, count);
    MeshScriptOperations::SetTriangles(*mesh, indices, count);
}

// internal call: TovraEngine.Mesh::SetTrianglesInternal
void Mesh_CUSTOM_SetTrianglesInternal(ScriptingObjectPtr self, ScriptingObjectPtr triangles, int submesh)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const int32_t* indices = nullptr;
    uint32_t count = 0;
    if (MeshListValues(triangles, indices, count)) MeshScriptOperations::SetTriangles(*mesh, indices, count, submesh);
}

// internal call: TovraEngine.Mesh::GetIndices
ScriptingArrayPtr Mesh_CUSTOM_GetIndices(ScriptingObjectPtr self, int submesh)
{
    dynamic_array<int32_t> indices(kMemTempAlloc);
    MeshScriptOperations::GetIndices(*ScriptingObjectToNativeOrRaise<Mesh>(self), submesh, indices);
    return NewIndexArray(indices);
}

// internal call: TovraEngine.Mesh::CombineMeshes
void Mesh_CUSTOM_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, bool mergeSubMeshes, bool useMatrices)
{
    Mesh* mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    uint32_t count = 0;
    const auto* elements = MeshArrayValues<ScriptingCombineInstance>(combine, count);
    dynamic_array<MeshScriptOperations::ScriptCombineInstance> instances(kMemTempAlloc);
    instances.resize_initialized(count, MeshScriptOperations::ScriptCombineInstance());
    for (uint32_t i = 0; i < count; ++i)
    {
        instances[i].meshInstanceID = elements[i].meshInstanceID;
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        instances[i].transform = elements[i].transform;
    }
    MeshScriptOperations::CombineMeshes(*mesh, instances.data(), count, mergeSubMeshes, useMatrices);
}

// internal call: TovraEngine.SkinnedMeshRenderer::get_bones
ScriptingArrayPtr SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObjectPtr self)
{
    const SkinnedMeshRenderer* renderer = ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self);
    const dynamic_array<PPtr<Transform>>& bones = renderer->GetBones();
    dynamic_array<Object*> resolved(kMemTempAlloc);
    resolved.resize_initialized(bones.size(), nullptr);
    for (size_t i = 0; i < bones.size(); ++i) resolved[i] = bones[i].Resolve();
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr transformClass =
        manager != nullptr ? manager->GetScriptingClassForClassID(Transform::kClassID) : nullptr;
    return CreateScriptingArrayFromObjects(transformClass, resolved.data(), resolved.size());
}

// internal call: TovraEngine.SkinnedMeshRenderer::set_bones
void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SkinnedMeshRenderer* renderer = ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self);
    const size_t count = ScriptingArrayLength(value);
    dynamic_array<PPtr<Transform>> bones(kMemDynamicArray);
    bones.resize_initialized(count, PPtr<Transform>());
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr bone = ScriptingArrayGetRef(value, i);
        bones[i] = PPtr<Transform>(bone != nullptr ? ScriptingObjectGetInstanceID(bone) : 0);
    }
    renderer->SetBones(bones);
}

// internal call: TovraEngine.SkinnedMeshRenderer::get_sharedMesh
ScriptingObjectPtr SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    return MeshWrapper(ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self)->GetMesh());
}

// internal call: TovraEngine.SkinnedMeshRenderer::set_sharedMesh
void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self)->SetMesh(MeshArgument(mesh));
}
