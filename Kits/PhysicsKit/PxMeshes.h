#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxMath.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physkit
{
class PxInputStream;
class PxPhysics;

// One face of a convex mesh: the points x with normal.dot(x) == d, the normal pointing out.
struct PxHullPolygon
{
    PxVec3 normal;
    PxReal d = 0;
};

// A convex hull made from cooked bytes (PxPhysics::createConvexMesh). Shapes hold references;
// the mesh goes when the last one is released.
class PxConvexMesh
{
public:
    void release() { releaseReference(); }
    PxU32 getNbVertices() const { return PxU32(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbPolygons() const { return PxU32(m_Polygons.size()); }
    const PxHullPolygon* getPolygons() const { return m_Polygons.data(); }
    PxU32 getReferenceCount() const { return m_References; }

    // The kit's own.
    explicit PxConvexMesh(PxPhysics& physics) : m_Physics(physics) {}
    static PxConvexMesh* create(PxPhysics& physics, PxInputStream& stream);
    void acquireReference() { ++m_References; }
    void releaseReference();
    // Gone whatever its references (the physics object's release).
    void destroy();
    // Whether the point lies inside every face plane (within the tolerance).
    bool contains(const PxVec3& point, PxReal tolerance) const;

private:
    PxPhysics& m_Physics;
    detail::Vector<PxVec3> m_Vertices;
    detail::Vector<PxHullPolygon> m_Polygons;
    PxU32 m_References = 1;
};

struct PxMeshFlag
{
    enum Enum : PxU16
    {
        eFLIPNORMALS = 1 << 0,
        e16_BIT_INDICES = 1 << 1,
    };
};
typedef PxU16 PxMeshFlags;

// A triangle soup made from cooked bytes (PxPhysics::createTriangleMesh), held like a convex
// mesh. Triangles wind counter-clockwise seen from their front; rays only hit fronts.
class PxTriangleMesh
{
public:
    void release() { releaseReference(); }
    PxU32 getNbVertices() const { return PxU32(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbTriangles() const { return PxU32(m_Indices.size() / 3); }
    const PxU16* getTriangles() const { return m_Indices.data(); }
    // For each triangle, the index of the source triangle it was cooked from; null when the
    // cooking kept no table.
    const PxU32* getTrianglesRemap() const { return m_Remap.empty() ? nullptr : m_Remap.data(); }
    PxU32 getReferenceCount() const { return m_References; }

    // The kit's own.
    explicit PxTriangleMesh(PxPhysics& physics) : m_Physics(physics) {}
    ~PxTriangleMesh();
    static PxTriangleMesh* create(PxPhysics& physics, PxInputStream& stream);
    void acquireReference() { ++m_References; }
    void releaseReference();
    void destroy();
    // The mesh's bounding-volume tree, shared by the shapes of unrotated scale.
    btBvhTriangleMeshShape* getBulletShape() const { return m_BulletShape; }
    PxU32 sourceFaceOf(PxU32 triangle) const { return m_Remap.empty() ? triangle : m_Remap[triangle]; }

private:
    PxPhysics& m_Physics;
    detail::Vector<PxVec3> m_Vertices;
    detail::Vector<PxU16> m_Indices;
    detail::Vector<PxU32> m_Remap;
    btTriangleIndexVertexArray* m_BulletArray = nullptr;
    btBvhTriangleMeshShape* m_BulletShape = nullptr;
    PxU32 m_References = 1;
};

namespace detail
{
// The simulation library's view of 16-bit triangles over the vertices (both must outlive it).
btTriangleIndexVertexArray* NewBulletTriangleArray(const PxVec3* vertices, PxU32 vertexCount, const PxU16* indices,
                                                   PxU32 triangleCount);
} // namespace detail
} // namespace physkit
