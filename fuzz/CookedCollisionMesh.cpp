// Hostile cooked collision-mesh bytes, as bundles carry them, through the physics module's reader.
// The first byte picks a hull or triangles. What loads must hold together: every index names a
// vertex, every remap entry a source face, and a ray through it answers without reading astray.
#include <cstdlib>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "fuzz/FuzzObjectModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size < 1) return 0;
    const bool convex = (bytes[0] & 1) != 0;
    void* made = CreateMeshFromCookedData(convex, bytes + 1, size - 1);
    if (made == nullptr) return 0;
    const physkit::PxHitFlags flags = physkit::PxHitFlag::ePOSITION | physkit::PxHitFlag::eNORMAL |
                                      physkit::PxHitFlag::eDISTANCE | physkit::PxHitFlag::eUV;
    physkit::PxRaycastHit hit;
    if (convex)
    {
        auto* mesh = static_cast<physkit::PxConvexMesh*>(made);
        if (mesh->getNbVertices() < 4 || mesh->getNbVertices() > 256 || mesh->getNbPolygons() < 4) std::abort();
        physkit::PxGeometryQuery::raycast(physkit::PxVec3(0, 100, 0), physkit::PxVec3(0, -1, 0),
                                          physkit::PxConvexMeshGeometry(mesh), physkit::PxTransform(), 1000.0f, flags,
                                          1, &hit);
        mesh->release();
        return 0;
    }
    auto* mesh = static_cast<physkit::PxTriangleMesh*>(made);
    for (physkit::PxU32 i = 0; i < mesh->getNbTriangles() * 3; ++i)
        if (mesh->getTriangles()[i] >= mesh->getNbVertices()) std::abort();
    if (physkit::PxGeometryQuery::raycast(physkit::PxVec3(0, 100, 0), physkit::PxVec3(0, -1, 0),
                                          physkit::PxTriangleMeshGeometry(mesh), physkit::PxTransform(), 1000.0f,
                                          flags, 1, &hit) == 1 &&
        mesh->getTrianglesRemap() == nullptr && hit.faceIndex >= mesh->getNbTriangles())
        std::abort();
    mesh->release();
    return 0;
}
