#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

class Mesh;

// The native side of the scripting mesh class: each operation checks that the mesh is readable
// (logging "Not allowed to ... on mesh '<name>'" and doing nothing, or answering an empty array,
// when it is not) and then runs the mesh operation. Managed arrays and lists arrive as plain
// arrays; the bridge converts them.
namespace MeshScriptOperations
{
// A new mesh with an instance identifier, reset and woken as a script-made object.
Mesh* CreateMesh();

// Where a getter writes its values: `allocate` answers room for `count` of them, asked for only
// once the mesh is known readable, so that a caller's own array (a new managed one) is filled in
// place instead of through a copy. The getters taking one answer false where the answer is empty
// (nothing written, whatever was allocated).
template <class T> struct ValueStorage
{
    T* (*allocate)(size_t count, void* context);
    void* context;
};

void GetVertices(Mesh& mesh, dynamic_array<Vector3f>& out);
bool GetVertices(Mesh& mesh, const ValueStorage<Vector3f>& storage);
void SetVertices(Mesh& mesh, const Vector3f* values, uint32_t count);
void GetNormals(Mesh& mesh, dynamic_array<Vector3f>& out);
bool GetNormals(Mesh& mesh, const ValueStorage<Vector3f>& storage);
void SetNormals(Mesh& mesh, const Vector3f* values, uint32_t count);
void GetTangents(Mesh& mesh, dynamic_array<Vector4f>& out);
bool GetTangents(Mesh& mesh, const ValueStorage<Vector4f>& storage);
void SetTangents(Mesh& mesh, const Vector4f* values, uint32_t count);
// Texture set 0-3 with two components.
void GetUv(Mesh& mesh, int set, dynamic_array<Vector2f>& out);
void SetUv(Mesh& mesh, int set, const Vector2f* values, uint32_t count);
// The list form: 2, 3 or 4 components (other dimensions do nothing).
void SetUvs(Mesh& mesh, int set, const float* values, int dimension, uint32_t count);
void GetColors(Mesh& mesh, dynamic_array<ColorRGBAf>& out);
bool GetColors(Mesh& mesh, const ValueStorage<ColorRGBAf>& storage);
void SetColors(Mesh& mesh, const ColorRGBAf* values, uint32_t count);
void GetColors32(Mesh& mesh, dynamic_array<ColorRGBA32>& out);
bool GetColors32(Mesh& mesh, const ValueStorage<ColorRGBA32>& storage);
void SetColors32(Mesh& mesh, const ColorRGBA32* values, uint32_t count);
void RecalculateBounds(Mesh& mesh);
void RecalculateNormals(Mesh& mesh);
void GetTriangles(Mesh& mesh, dynamic_array<int32_t>& out);
// Replaces every sub-mesh by one holding these triangles.
void SetTriangles(Mesh& mesh, const int32_t* indices, uint32_t count);
void SetTriangles(Mesh& mesh, const int32_t* indices, uint32_t count, int subMesh);
void GetIndices(Mesh& mesh, int subMesh, dynamic_array<int32_t>& out);

// A scripting combine instance: the mesh by instance identifier (loaded when needed).
struct ScriptCombineInstance
{
    int meshInstanceID = 0;
    int subMeshIndex = 0;
    Matrix4x4f transform;
};
void CombineMeshes(Mesh& target, const ScriptCombineInstance* instances, uint32_t count, bool mergeSubMeshes,
                   bool useMatrices);
} // namespace MeshScriptOperations
