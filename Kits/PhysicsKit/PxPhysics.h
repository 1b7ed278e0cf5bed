#pragma once
#include <mutex>

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxDeletionListener.h"
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxCloth;
class PxClothFabric;
struct PxClothParticle;
class PxConvexMesh;
class PxFoundation;
class PxInputStream;
class PxTriangleMesh;
class PxMaterial;
class PxRigidActor;
class PxRigidDynamic;
class PxRigidStatic;
class PxScene;
class PxSceneDesc;

// The sizes of a typical object, its mass and speed; defaults scale from them.
struct PxTolerancesScale
{
    PxReal length = 1;
    PxReal mass = 1000;
    PxReal speed = 10;

    bool isValid() const { return length > 0 && mass > 0 && speed > 0; }
};

// The factory of scenes, actors and materials; one at a time. Releasing it releases everything
// it made that is still there.
class PxPhysics
{
public:
    void release();
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }

    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    // A cloth of the fabric's particles (as many as the fabric has) at the pose; null, with an
    // error, for an invalid pose or particles. Flags: PxClothFlag.
    PxCloth* createCloth(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles,
                         PxU16 flags);
    PxU32 getNbCloths() const { return PxU32(m_Cloths.size()); }
    PxU32 getNbClothFabrics() const { return PxU32(m_Fabrics.size()); }
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    PxU32 getNbMaterials() const { return PxU32(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;
    PxU32 getNbScenes() const { return PxU32(m_Scenes.size()); }
    // Meshes from cooked bytes; null, with an error, for bytes that are cut short or do not hold
    // together.
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    PxU32 getNbConvexMeshes() const;
    PxU32 getNbTriangleMeshes() const;
    // Whether the mesh is one of this object's that is still there. The mesh calls may come from
    // loading threads while the main thread releases other meshes.
    bool hasConvexMesh(const PxConvexMesh* mesh) const;
    bool hasTriangleMesh(const PxTriangleMesh* mesh) const;

    // Listeners hear of every release of the events they ask for; a listener registered twice
    // is refused.
    bool registerDeletionListener(PxDeletionListener& listener, PxDeletionEventFlags events);
    bool unregisterDeletionListener(PxDeletionListener& listener);

    // The kit's own.
    // Tells the listeners, before the object goes, that the host released it.
    void notifyRelease(const void* observed, void* userData);
    void forgetScene(PxScene& scene);
    void forgetActor(PxRigidActor& actor);
    void forgetMaterial(PxMaterial& material);
    void forgetCloth(PxCloth& cloth);
    void adoptClothFabric(PxClothFabric& fabric) { m_Fabrics.push_back(&fabric); }
    void forgetClothFabric(PxClothFabric& fabric);
    void forgetConvexMesh(PxConvexMesh& mesh);
    void forgetTriangleMesh(PxTriangleMesh& mesh);
    PxU32 nextShapeId() { return ++m_ShapeIds; }

private:
    friend PxPhysics* PxCreatePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool);
    explicit PxPhysics(const PxTolerancesScale& scale) : m_Scale(scale) {}

    PxTolerancesScale m_Scale;
    detail::Vector<PxScene*> m_Scenes;
    detail::Vector<PxRigidActor*> m_Actors;
    detail::Vector<PxMaterial*> m_Materials;
    detail::Vector<PxCloth*> m_Cloths;
    detail::Vector<PxClothFabric*> m_Fabrics;
    mutable std::mutex m_MeshLock;
    detail::Vector<PxConvexMesh*> m_ConvexMeshes;
    detail::Vector<PxTriangleMesh*> m_TriangleMeshes;
    PxU32 m_ShapeIds = 0;
    struct Listening
    {
        PxDeletionListener* listener;
        PxDeletionEventFlags events;
    };
    detail::Vector<Listening> m_DeletionListeners;
};

// Null (with an error) for another version, an invalid scale or when one exists already.
// Allocations are always the foundation's, so tracking asks nothing more.
PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                           bool trackOutstandingAllocations = false);
PxPhysics* PxGetPhysics();
} // namespace physkit
