#include "Kits/PhysicsKit/PxShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Kits/PhysicsKit/SceneSimulation.h"

namespace physkit
{
namespace
{
bool IsValidGeometry(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        return static_cast<const PxSphereGeometry&>(geometry).isValid();
    case PxGeometryType::eCAPSULE:
        return static_cast<const PxCapsuleGeometry&>(geometry).isValid();
    case PxGeometryType::eBOX:
        return static_cast<const PxBoxGeometry&>(geometry).isValid();
    case PxGeometryType::eCONVEXMESH:
        return static_cast<const PxConvexMeshGeometry&>(geometry).isValid();
    case PxGeometryType::eTRIANGLEMESH:
        return static_cast<const PxTriangleMeshGeometry&>(geometry).isValid();
    default:
        return false;
    }
}

// Hull shapes keep their margin outside their corners: the hull is shrunk by it first, so that
// the rounded shape keeps the hull's size.
const btScalar kHullMargin = 0.01f;

bool IsValidFlags(PxShapeFlags flags)
{
    return (flags & PxShapeFlag::eSIMULATION_SHAPE) == 0 || (flags & PxShapeFlag::eTRIGGER_SHAPE) == 0;
}

bool AreValidMaterials(PxMaterial* const* materials, PxU16 count)
{
    if (materials == nullptr || count == 0)
        return false;
    for (PxU16 i = 0; i < count; ++i)
    {
        if (materials[i] == nullptr)
            return false;
    }
    return true;
}

// Something about the shape changed that the scene's pairs depend on.
void ShapeFilteringChanged(PxShape& shape)
{
    if (PxScene* scene = shape.getActor()->getScene())
        scene->getSimulation().refilterShape(shape);
}
} // namespace

PxShape* PxShape::create(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial* const* materials,
                         PxU16 materialCount, PxShapeFlags flags)
{
    if (!IsValidGeometry(geometry))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    if (!AreValidMaterials(materials, materialCount))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: a shape needs materials");
        return nullptr;
    }
    if (!IsValidFlags(flags))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                      "PxRigidActor::createShape: a shape cannot be a simulation shape and a trigger at once");
        return nullptr;
    }
    void* block = detail::Allocate(sizeof(PxShape), "PxShape", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    PxShape* shape = new (block) PxShape();
    shape->m_Actor = &actor;
    shape->m_Id = actor.getPhysics().nextShapeId();
    shape->m_Flags = flags;
    if (!shape->assignGeometry(geometry))
    {
        shape->destroy();
        return nullptr;
    }
    shape->setMaterials(materials, materialCount);
    return shape;
}

void PxShape::destroy()
{
    for (PxMaterial* material : m_Materials)
        material->releaseReference();
    releaseGeometry(m_BulletShape);
    detail::Delete(this);
}

void PxShape::releaseGeometry(btCollisionShape* bulletShape)
{
    detail::Delete(bulletShape);
    detail::Delete(m_ScaledArray);
    m_ScaledArray = nullptr;
    m_ScaledVertices.clear();
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->releaseReference();
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->releaseReference();
    m_ConvexMesh = nullptr;
    m_TriangleMesh = nullptr;
}

btCollisionShape* PxShape::makeConvexMeshShape(const PxConvexMeshGeometry& geometry)
{
    const PxConvexMesh& mesh = *geometry.convexMesh;
    detail::Vector<PxVec3> corners(mesh.getNbVertices());
    for (PxU32 i = 0; i < mesh.getNbVertices(); ++i)
        corners[i] = geometry.scale.transform(mesh.getVertices()[i]);
    btConvexHullComputer shrunk;
    const btScalar margin = shrunk.compute(&corners[0].x, int(sizeof(PxVec3)), int(corners.size()), kHullMargin, 0.25f);
    btConvexHullShape* hull = detail::New<btConvexHullShape>();
    if (hull == nullptr)
        return nullptr;
    for (int i = 0; i < shrunk.vertices.size(); ++i)
        hull->addPoint(shrunk.vertices[i], false);
    hull->recalcLocalAabb();
    hull->setMargin(margin > 0 ? margin : 0);
    return hull;
}

btCollisionShape* PxShape::makeTriangleMeshShape(const PxTriangleMeshGeometry& geometry)
{
    PxTriangleMesh& mesh = *geometry.triangleMesh;
    if (geometry.scale.isIdentityRotation())
        return detail::New<btScaledBvhTriangleMeshShape>(mesh.getBulletShape(), detail::ToBullet(geometry.scale.scale));
    m_ScaledVertices.resize(mesh.getNbVertices());
    for (PxU32 i = 0; i < mesh.getNbVertices(); ++i)
        m_ScaledVertices[i] = geometry.scale.transform(mesh.getVertices()[i]);
    m_ScaledArray = detail::NewBulletTriangleArray(m_ScaledVertices.data(), mesh.getNbVertices(), mesh.getTriangles(),
                                                   mesh.getNbTriangles());
    if (m_ScaledArray == nullptr)
        return nullptr;
    return detail::New<btBvhTriangleMeshShape>(m_ScaledArray, true);
}

bool PxShape::assignGeometry(const PxGeometry& geometry)
{
    btCollisionShape* bulletShape = nullptr;
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        m_Radius = static_cast<const PxSphereGeometry&>(geometry).radius;
        bulletShape = detail::New<btSphereShape>(m_Radius);
        break;
    case PxGeometryType::eCAPSULE:
    {
        const auto& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        m_Radius = capsule.radius;
        m_HalfHeight = capsule.halfHeight;
        bulletShape = detail::New<btCapsuleShapeX>(m_Radius, 2 * m_HalfHeight);
        break;
    }
    case PxGeometryType::eBOX:
        m_HalfExtents = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        bulletShape = detail::New<btBoxShape>(detail::ToBullet(m_HalfExtents));
        break;
    case PxGeometryType::eCONVEXMESH:
    {
        const auto& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        m_MeshScale = convex.scale;
        m_ConvexMesh = convex.convexMesh;
        m_ConvexMesh->acquireReference();
        bulletShape = makeConvexMeshShape(convex);
        break;
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const auto& triangles = static_cast<const PxTriangleMeshGeometry&>(geometry);
        m_MeshScale = triangles.scale;
        m_MeshFlags = triangles.meshFlags;
        m_TriangleMesh = triangles.triangleMesh;
        m_TriangleMesh->acquireReference();
        bulletShape = makeTriangleMeshShape(triangles);
        break;
    }
    default:
        break;
    }
    if (bulletShape == nullptr)
        return false;
    bulletShape->setUserPointer(this);
    m_BulletShape = bulletShape;
    m_Type = geometry.getType();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& geometry) const
{
    if (m_Type != PxGeometryType::eSPHERE)
        return false;
    geometry = PxSphereGeometry(m_Radius);
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& geometry) const
{
    if (m_Type != PxGeometryType::eCAPSULE)
        return false;
    geometry = PxCapsuleGeometry(m_Radius, m_HalfHeight);
    return true;
}

bool PxShape::getBoxGeometry(PxBoxGeometry& geometry) const
{
    if (m_Type != PxGeometryType::eBOX)
        return false;
    geometry = PxBoxGeometry(m_HalfExtents);
    return true;
}

bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const
{
    if (m_Type != PxGeometryType::eCONVEXMESH)
        return false;
    geometry = PxConvexMeshGeometry(m_ConvexMesh, m_MeshScale);
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const
{
    if (m_Type != PxGeometryType::eTRIANGLEMESH)
        return false;
    geometry = PxTriangleMeshGeometry(m_TriangleMesh, m_MeshScale, m_MeshFlags);
    return true;
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    if (geometry.getType() != m_Type)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: the geometry type cannot change");
    if (!IsValidGeometry(geometry))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: invalid geometry");
    // The old collision shape and its meshes go once the actor no longer holds them.
    btCollisionShape* old = m_BulletShape;
    PxConvexMesh* oldConvex = m_ConvexMesh;
    PxTriangleMesh* oldTriangles = m_TriangleMesh;
    btTriangleIndexVertexArray* oldArray = m_ScaledArray;
    detail::Vector<PxVec3> oldVertices;
    oldVertices.swap(m_ScaledVertices);
    const PxMeshScale oldScale = m_MeshScale;
    const PxU32 oldFlags = m_MeshFlags;
    m_BulletShape = nullptr;
    m_ConvexMesh = nullptr;
    m_TriangleMesh = nullptr;
    m_ScaledArray = nullptr;
    if (!assignGeometry(geometry))
    {
        releaseGeometry(nullptr);
        m_BulletShape = old;
        m_ConvexMesh = oldConvex;
        m_TriangleMesh = oldTriangles;
        m_ScaledArray = oldArray;
        m_ScaledVertices.swap(oldVertices);
        m_MeshScale = oldScale;
        m_MeshFlags = oldFlags;
        return;
    }
    m_Actor->shapesChanged();
    detail::Delete(old);
    detail::Delete(oldArray);
    if (oldConvex != nullptr)
        oldConvex->releaseReference();
    if (oldTriangles != nullptr)
        oldTriangles->releaseReference();
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setLocalPose: invalid pose");
    m_LocalPose = pose;
    m_Actor->shapePoseChanged(*this);
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    if (data == m_SimulationFilterData)
        return;
    m_SimulationFilterData = data;
    ShapeFilteringChanged(*this);
}

void PxShape::setFlags(PxShapeFlags flags)
{
    if (!IsValidFlags(flags))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                             "PxShape::setFlags: a shape cannot be a simulation shape and a trigger at once");
    if (flags == m_Flags)
        return;
    m_Flags = flags;
    ShapeFilteringChanged(*this);
    m_Actor->shapesChanged();
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    setFlags(value ? PxShapeFlags(m_Flags | flag) : PxShapeFlags(m_Flags & ~flag));
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    if (!AreValidMaterials(materials, count))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setMaterials: a shape needs materials");
    for (PxU16 i = 0; i < count; ++i)
        materials[i]->acquireReference();
    for (PxMaterial* material : m_Materials)
        material->releaseReference();
    m_Materials.assign(materials, materials + count);
    m_FirstMaterial = m_Materials.empty() ? nullptr : m_Materials[0];
}

PxU32 PxShape::getMaterials(PxMaterial** buffer, PxU32 bufferSize) const
{
    PxU32 written = 0;
    for (; written < m_Materials.size() && written < bufferSize; ++written)
        buffer[written] = m_Materials[written];
    return written;
}

void PxShape::setContactOffset(PxReal offset)
{
    if (!PxIsFinite(offset) || offset < 0 || offset <= m_RestOffset)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                             "PxShape::setContactOffset: %f must be at least 0 and above the rest offset", offset);
    m_ContactOffset = offset;
}

void PxShape::setRestOffset(PxReal offset)
{
    if (!PxIsFinite(offset) || offset >= m_ContactOffset)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                             "PxShape::setRestOffset: %f must be below the contact offset", offset);
    m_RestOffset = offset;
}

btCollisionObject* PxShape::getCollisionObject() const
{
    return m_TriggerObject != nullptr ? m_TriggerObject : m_Actor->getBody();
}
} // namespace physkit
