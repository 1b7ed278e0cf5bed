#include "Kits/PhysicsKit/PxMeshes.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "Kits/PhysicsKit/ConvexHull.h"
#include "Kits/PhysicsKit/CookedMeshFormat.h"
#include "Kits/PhysicsKit/PxPhysics.h"

namespace physkit
{
namespace
{
const char* const kDamagedConvex = "PxPhysics::createConvexMesh: the cooked bytes are cut short or damaged";
const char* const kDamagedTriangles = "PxPhysics::createTriangleMesh: the cooked bytes are cut short or damaged";

bool ReadConvex(PxInputStream& stream, detail::Vector<PxVec3>& vertices)
{
    PxU32 version = 0, count = 0;
    return detail::ReadWord(stream, version) && version == detail::kCookedConvexVersion &&
           detail::ReadWord(stream, count) && count >= 4 && count <= detail::kMaxHullVertices &&
           detail::ReadArray(stream, vertices, count) && detail::AllFinite(vertices);
}

bool ReadTriangles(PxInputStream& stream, detail::Vector<PxVec3>& vertices, detail::Vector<PxU16>& indices,
                   detail::Vector<PxU32>& remap)
{
    PxU32 version = 0, vertexCount = 0, triangleCount = 0, sourceCount = 0, remapCount = 0;
    if (!detail::ReadWord(stream, version) || version != detail::kCookedTriangleVersion ||
        !detail::ReadWord(stream, vertexCount) || !detail::ReadWord(stream, triangleCount) ||
        !detail::ReadWord(stream, sourceCount) || !detail::ReadWord(stream, remapCount))
        return false;
    if (vertexCount < 3 || vertexCount > detail::kMaxMeshVertices || triangleCount == 0 ||
        triangleCount > detail::kMaxMeshTriangles || sourceCount < triangleCount ||
        (remapCount != 0 && remapCount != triangleCount))
        return false;
    if (!detail::ReadArray(stream, vertices, vertexCount) || !detail::AllFinite(vertices) ||
        !detail::ReadArray(stream, indices, triangleCount * 3))
        return false;
    PxU16 padding[1];
    if ((triangleCount * 3) % 2 != 0 && stream.read(padding, sizeof(padding)) != sizeof(padding))
        return false;
    for (PxU16 index : indices)
        if (index >= vertexCount)
            return false;
    if (!detail::ReadArray(stream, remap, remapCount))
        return false;
    for (PxU32 source : remap)
        if (source >= sourceCount)
            return false;
    return true;
}
} // namespace

PxConvexMesh* PxConvexMesh::create(PxPhysics& physics, PxInputStream& stream)
{
    PxConvexMesh* mesh = detail::New<PxConvexMesh>(physics);
    if (mesh == nullptr)
        return nullptr;
    if (!ReadConvex(stream, mesh->m_Vertices) || !detail::HullPolygons(mesh->m_Vertices, mesh->m_Polygons))
    {
        detail::Delete(mesh);
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "%s", kDamagedConvex);
        return nullptr;
    }
    return mesh;
}

void PxConvexMesh::releaseReference()
{
    if (--m_References == 0)
        destroy();
}

void PxConvexMesh::destroy()
{
    m_Physics.forgetConvexMesh(*this);
    detail::Delete(this);
}

bool PxConvexMesh::contains(const PxVec3& point, PxReal tolerance) const
{
    for (const PxHullPolygon& polygon : m_Polygons)
        if (polygon.normal.dot(point) - polygon.d > tolerance)
            return false;
    return true;
}

PxTriangleMesh* PxTriangleMesh::create(PxPhysics& physics, PxInputStream& stream)
{
    PxTriangleMesh* mesh = detail::New<PxTriangleMesh>(physics);
    if (mesh == nullptr)
        return nullptr;
    if (!ReadTriangles(stream, mesh->m_Vertices, mesh->m_Indices, mesh->m_Remap))
    {
        detail::Delete(mesh);
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "%s", kDamagedTriangles);
        return nullptr;
    }
    mesh->m_BulletArray = detail::NewBulletTriangleArray(mesh->m_Vertices.data(), mesh->getNbVertices(),
                                                         mesh->m_Indices.data(), mesh->getNbTriangles());
    if (mesh->m_BulletArray != nullptr)
        mesh->m_BulletShape = detail::New<btBvhTriangleMeshShape>(mesh->m_BulletArray, true);
    if (mesh->m_BulletShape == nullptr)
    {
        detail::Delete(mesh);
        return nullptr;
    }
    return mesh;
}

PxTriangleMesh::~PxTriangleMesh()
{
    detail::Delete(m_BulletShape);
    detail::Delete(m_BulletArray);
}

void PxTriangleMesh::releaseReference()
{
    if (--m_References == 0)
        destroy();
}

void PxTriangleMesh::destroy()
{
    m_Physics.forgetTriangleMesh(*this);
    detail::Delete(this);
}

btTriangleIndexVertexArray* detail::NewBulletTriangleArray(const PxVec3* vertices, PxU32 vertexCount,
                                                           const PxU16* indices, PxU32 triangleCount)
{
    btIndexedMesh part;
    part.m_numTriangles = int(triangleCount);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices);
    part.m_triangleIndexStride = 3 * int(sizeof(PxU16));
    part.m_numVertices = int(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices);
    part.m_vertexStride = int(sizeof(PxVec3));
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    btTriangleIndexVertexArray* array = detail::New<btTriangleIndexVertexArray>();
    if (array != nullptr)
        array->addIndexedMesh(part, PHY_SHORT);
    return array;
}
} // namespace physkit
