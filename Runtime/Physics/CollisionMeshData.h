#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class Mesh;
namespace physkit
{
class PxOutputStream;
}

// What follows the scene path in a message about the mesh: ", ", its (absent) asset path and its
// name.
std::string MeshNameContext(const Mesh& mesh);

// A mesh's collision data for the kit's cooking: positions, the triangles of its triangle and
// strip sub-meshes as 16-bit triples, and for each source vertex the welded vertex standing for
// it. False, with the mesh's context in the message, for a mesh that cannot give them (none for
// a mesh without vertices).
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                          dynamic_array<uint16_t>& remap);

// The transform flag that marks a mirroring matrix: its triangles are cooked turned over, so that
// their fronts still face out.
const int kCollisionTransformMirrored = 4;

// Cooks the mesh as a hull (at most 256 corners) or as triangles into the stream; with transform
// flags the matrix is baked into the vertices first.
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags,
                       physkit::PxOutputStream& stream);
// The kit convex or triangle mesh of the mesh; null when it cannot be made.
void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags);
// The cooked bytes for the target platform; on failure the array is emptied.
bool CookCollisionMeshToBuffer(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes);
// The kit mesh of stored cooked bytes; null, with the kit's error, for bytes that do not hold one.
void* CreateMeshFromCookedData(bool convex, const void* bytes, size_t size);
