// Hostile stored meshes cooked at run time as a mesh collider cooks its mesh: the first byte picks a
// hull or triangles and whether a mirroring, non-uniform scale is baked in (as for a collider under
// such a transform); the rest is the mesh's stored form in either byte order. What cooks becomes a
// kit mesh whose every index names a vertex, and a ray through it answers without reading astray.
#include <cstdlib>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/MeshFuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size < 2) return 0;
    const bool convex = (bytes[0] & 1) != 0;
    const bool mirrored = (bytes[0] & 2) != 0;
    Mesh* mesh = ReadFuzzedMesh(bytes + 1, size - 1);
    const Matrix4x4f transform = mirrored ? Matrix4x4f::MakeScale(Vector3f(-1.0f, 2.0f, 0.5f)) : Matrix4x4f();
    void* made = CreateCollisionMesh(*mesh, convex, transform, mirrored ? kCollisionTransformMirrored | 2 : 0);
    Object::DeleteObjectNow(mesh);
    if (made == nullptr) return 0;
    const physkit::PxHitFlags flags = physkit::PxHitFlag::ePOSITION | physkit::PxHitFlag::eNORMAL |
                                      physkit::PxHitFlag::eDISTANCE | physkit::PxHitFlag::eUV;
    physkit::PxRaycastHit hit;
    if (convex)
    {
        auto* hull = static_cast<physkit::PxConvexMesh*>(made);
        if (hull->getNbVertices() > 256) std::abort();
        physkit::PxGeometryQuery::raycast(physkit::PxVec3(0, 100, 0), physkit::PxVec3(0, -1, 0),
                                          physkit::PxConvexMeshGeometry(hull), physkit::PxTransform(), 1000.0f, flags,
                                          1, &hit);
        hull->release();
        return 0;
    }
    auto* triangles = static_cast<physkit::PxTriangleMesh*>(made);
    for (physkit::PxU32 i = 0; i < triangles->getNbTriangles() * 3; ++i)
        if (triangles->getTriangles()[i] >= triangles->getNbVertices()) std::abort();
    physkit::PxGeometryQuery::raycast(physkit::PxVec3(0, 100, 0), physkit::PxVec3(0, -1, 0),
                                      physkit::PxTriangleMeshGeometry(triangles), physkit::PxTransform(), 1000.0f,
                                      flags, 1, &hit);
    triangles->release();
    return 0;
}
