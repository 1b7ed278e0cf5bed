#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxMath.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace physkit
{
class PxMaterial;
class PxRigidActor;

struct PxShapeFlag
{
    enum Enum : uint8_t
    {
        eSIMULATION_SHAPE = 1 << 0,
        eSCENE_QUERY_SHAPE = 1 << 1,
        eTRIGGER_SHAPE = 1 << 2,
        eVISUALIZATION = 1 << 3,
    };
};
typedef uint8_t PxShapeFlags;

// A geometry placed on one actor (created by it, gone with it or when detached). A simulation
// shape collides; a trigger shape only reports what overlaps it (never both at once).
class PxShape
{
public:
    PxRigidActor* getActor() const { return m_Actor; }

    PxGeometryType::Enum getGeometryType() const { return m_Type; }
    bool getSphereGeometry(PxSphereGeometry& geometry) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& geometry) const;
    bool getBoxGeometry(PxBoxGeometry& geometry) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const;
    // Replaces the geometry in place; the type cannot change.
    void setGeometry(const PxGeometry& geometry);

    // Relative to the actor.
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }

    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return m_SimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilterData = data; }
    PxFilterData getQueryFilterData() const { return m_QueryFilterData; }

    void setFlags(PxShapeFlags flags);
    void setFlag(PxShapeFlag::Enum flag, bool value);
    PxShapeFlags getFlags() const { return m_Flags; }

    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxU16 getNbMaterials() const { return PxU16(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize) const;

    // Contacts are reported within the sum of the two shapes' contact offsets.
    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return m_ContactOffset; }
    // Where the fields the pair tracker reads of every pair begin (contact offset and id), to
    // prefetch.
    const void* contactOffsetAddress() const { return &m_ContactOffset; }
    // Kept for the caller; contacts rest at zero separation.
    void setRestOffset(PxReal offset);
    PxReal getRestOffset() const { return m_RestOffset; }

    void* userData = nullptr;

    // The kit's own.
    static PxShape* create(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial* const* materials,
                           PxU16 materialCount, PxShapeFlags flags);
    void destroy();
    PxU32 getId() const { return m_Id; }
    bool isTrigger() const { return (m_Flags & PxShapeFlag::eTRIGGER_SHAPE) != 0; }
    bool isSimulation() const { return (m_Flags & PxShapeFlag::eSIMULATION_SHAPE) != 0; }
    PxMaterial* getMaterial() const { return m_FirstMaterial; }
    btCollisionShape* getBulletShape() const { return m_BulletShape; }
    // The collision object this shape is part of: its actor's body, or its own trigger object.
    btCollisionObject* getCollisionObject() const;
    // A trigger shape's own object, following the actor (null for other shapes).
    btCollisionObject* m_TriggerObject = nullptr;

private:
    PxShape() = default;
    bool assignGeometry(const PxGeometry& geometry);
    btCollisionShape* makeConvexMeshShape(const PxConvexMeshGeometry& geometry);
    btCollisionShape* makeTriangleMeshShape(const PxTriangleMeshGeometry& geometry);
    // Gives back the meshes and the collision shapes made for them.
    void releaseGeometry(btCollisionShape* bulletShape);

    PxRigidActor* m_Actor = nullptr;
    PxGeometryType::Enum m_Type = PxGeometryType::eINVALID;
    PxReal m_Radius = 0;
    PxReal m_HalfHeight = 0;
    PxVec3 m_HalfExtents;
    PxMeshScale m_MeshScale;
    PxU32 m_MeshFlags = 0;
    PxConvexMesh* m_ConvexMesh = nullptr;
    PxTriangleMesh* m_TriangleMesh = nullptr;
    // A triangle mesh under a rotated scale collides as a copy of its own.
    detail::Vector<PxVec3> m_ScaledVertices;
    btTriangleIndexVertexArray* m_ScaledArray = nullptr;
    btCollisionShape* m_BulletShape = nullptr;
    PxTransform m_LocalPose;
    PxFilterData m_SimulationFilterData;
    PxFilterData m_QueryFilterData;
    PxShapeFlags m_Flags = 0;
    detail::Vector<PxMaterial*> m_Materials;
    // The first of them, asked for by every contact of every step: kept beside the contact offset
    // and the id the pair tracker reads, not behind the list's own block.
    PxMaterial* m_FirstMaterial = nullptr;
    PxReal m_ContactOffset = 0.02f;
    PxReal m_RestOffset = 0;
    PxU32 m_Id = 0;
};
} // namespace physkit
