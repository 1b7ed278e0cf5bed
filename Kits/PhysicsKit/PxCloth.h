#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxClothFabric.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxRigidActor.h"

namespace physkit
{
class PxCloth;
class PxPhysics;
class PxScene;

// A particle in the cloth's own space; an inverse weight of 0 never moves by itself.
struct PxClothParticle
{
    PxVec3 pos;
    PxReal invWeight = 0;
};

// The particle stays within radius of pos.
struct PxClothParticleMotionConstraint
{
    PxVec3 pos;
    PxReal radius = 0;
};

// The particle stays outside radius of pos.
struct PxClothParticleSeparationConstraint
{
    PxVec3 pos;
    PxReal radius = 0;
};

struct PxClothCollisionSphere
{
    PxVec3 pos;
    PxReal radius = 0;
};

// A phase's distance constraints: each pulls toward its rest length by stiffness per solver
// iteration, by stiffness times the multiplier while its length lies between the compression and
// stretch limits (as fractions of the rest length).
struct PxClothStretchConfig
{
    PxReal stiffness = 1;
    PxReal stiffnessMultiplier = 1;
    PxReal compressionLimit = 1;
    PxReal stretchLimit = 1;
};

// Tethers keep each particle within its tether length times the stretch limit of its anchor.
struct PxClothTetherConfig
{
    PxReal stiffness = 1;
    PxReal stretchLimit = 1;
};

struct PxClothFlag
{
    enum Enum : PxU16
    {
        // Particles are kept from passing through colliders within one iteration.
        eSWEPT_CONTACT = 1 << 2,
    };
};
typedef PxU16 PxClothFlags;

// The particles of a locked cloth: the current ones and those of the iteration before.
class PxClothParticleData
{
public:
    void unlock();
    PxClothParticle* particles = nullptr;
    PxClothParticle* previousParticles = nullptr;

private:
    friend class PxCloth;
    PxCloth* m_Cloth = nullptr;
};

// A cloth of particles over a fabric, simulated in its own space: the global pose places that
// space in the world and moves toward the target pose during each step; the particles feel the
// frame's motion by the inertia scale. Particles keep to their motion constraints and out of
// their separation constraints and the collision spheres and capsules. Not to be changed while
// its scene simulates.
class PxCloth
{
public:
    void release();
    PxScene* getScene() const { return m_Scene; }
    PxClothFabric* getFabric() const { return m_Fabric; }
    PxU32 getNbParticles() const { return PxU32(m_Particles.size()); }

    void setGlobalPose(const PxTransform& pose);
    PxTransform getGlobalPose() const { return m_GlobalPose; }
    void setTargetPose(const PxTransform& pose);
    // The next step starts from the target pose and from the current constraints, without
    // interpolating from the last ones.
    void clearInterpolation();

    // One lock at a time; null while locked.
    PxClothParticleData* lockParticleData();
    // Both arrays of getNbParticles(); a null previous array copies the current one.
    void setParticles(const PxClothParticle* currentParticles, const PxClothParticle* previousParticles);

    // Null removes them; otherwise one per particle.
    void setMotionConstraints(const PxClothParticleMotionConstraint* constraints);
    bool getMotionConstraints(PxClothParticleMotionConstraint* constraintsBuffer) const;
    PxU32 getNbMotionConstraints() const { return PxU32(m_Motion.size()); }
    void setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints);
    bool getSeparationConstraints(PxClothParticleSeparationConstraint* constraintsBuffer) const;
    PxU32 getNbSeparationConstraints() const { return PxU32(m_Separation.size()); }

    // Replaces every sphere and drops the capsules; at most 32 spheres.
    void setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count);
    PxU32 getNbCollisionSpheres() const { return PxU32(m_Spheres.size()); }
    // A tapered capsule between two spheres; false for indices outside the spheres.
    bool addCollisionCapsule(PxU32 first, PxU32 second);
    PxU32 getNbCollisionCapsules() const { return PxU32(m_Capsules.size()); }
    // Points on triangles that collide too: four indices each (three particles and the entry of the
    // weight table that places the point between them).
    void setVirtualParticles(PxU32 numParticles, const PxU32* triangleVertexAndWeightIndices, PxU32 numWeights,
                             const PxVec3* triangleVertexWeightTable);
    PxU32 getNbVirtualParticles() const { return PxU32(m_VirtualParticles.size() / 4); }
    PxU32 getNbVirtualParticleWeights() const { return PxU32(m_VirtualWeights.size()); }
    const PxVec3* getVirtualParticleWeights() const { return m_VirtualWeights.data(); }

    void setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config);
    PxClothStretchConfig getStretchConfig(PxClothFabricPhaseType::Enum type) const;
    void setTetherConfig(const PxClothTetherConfig& config);
    PxClothTetherConfig getTetherConfig() const { return m_TetherConfig; }
    void setActorFlag(PxActorFlag::Enum flag, bool value);
    PxActorFlags getActorFlags() const { return m_ActorFlags; }
    void setClothFlag(PxClothFlag::Enum flag, bool value);
    PxClothFlags getClothFlags() const { return m_ClothFlags; }
    // Velocity lost per iteration, along each axis of the cloth's space (0..1).
    void setDampingCoefficient(const PxVec3& damping);
    PxVec3 getDampingCoefficient() const { return m_Damping; }
    // How much the particles keep their world motion when the frame moves: 1 all, 0 none.
    void setInertiaScale(PxReal scale);
    PxReal getInertiaScale() const { return m_InertiaScale; }
    // Tangential motion lost at a contact (0..1).
    void setFrictionCoefficient(PxReal friction);
    PxReal getFrictionCoefficient() const { return m_Friction; }
    // A touching particle counts this much heavier (1 + scale) toward its neighbours.
    void setCollisionMassScale(PxReal scale);
    PxReal getCollisionMassScale() const { return m_CollisionMassScale; }
    // Solver iterations per second.
    void setSolverFrequency(PxReal frequency);
    PxReal getSolverFrequency() const { return m_SolverFrequency; }
    // Below this particle speed for a while, the cloth sleeps until something moves it.
    void setSleepLinearVelocity(PxReal threshold);
    PxReal getSleepLinearVelocity() const { return m_SleepVelocity; }
    bool isSleeping() const { return m_Sleeping; }
    void wakeUp();
    void putToSleep() { m_Sleeping = true; }

    // The world box around the particles, scaled about its centre by the inflation.
    PxBounds3 getWorldBounds(PxReal inflation = 1.01f) const;

    void* userData = nullptr;

    // The kit's own: the scene's step and membership.
    static PxCloth* create(PxPhysics& physics, const PxTransform& globalPose, PxClothFabric& fabric,
                           const PxClothParticle* particles, PxClothFlags flags);
    void simulate(PxReal elapsedTime, const PxVec3& gravity);
    void setScene(PxScene* scene) { m_Scene = scene; }

private:
    PxCloth(PxPhysics& physics, const PxTransform& pose, PxClothFabric& fabric, PxClothFlags flags);

    // The solver (ClothSolver.cpp).
    void iterate(PxReal h, PxReal fraction, const PxTransform& from, const PxTransform& to, const PxVec3& gravity);
    void solveFabric();
    void solveTethers();
    void solveMotionConstraints(PxReal fraction);
    void solveSeparationConstraints();
    void solveCollisions();
    void updateSleep(PxReal elapsedTime, PxReal iterationTime);

    PxPhysics* m_Physics;
    PxScene* m_Scene = nullptr;
    PxClothFabric* m_Fabric;
    PxTransform m_GlobalPose;
    PxTransform m_TargetPose;
    detail::Vector<PxClothParticle> m_Particles;
    detail::Vector<PxClothParticle> m_PreviousParticles;
    // A touching particle's weight toward its neighbours in the next iteration (its inverse mass
    // otherwise).
    detail::Vector<PxReal> m_SolverWeights;
    detail::Vector<PxClothParticleMotionConstraint> m_Motion;
    // The constraints at the start of the step: the step moves from them to m_Motion.
    detail::Vector<PxClothParticleMotionConstraint> m_StartMotion;
    detail::Vector<PxClothParticleSeparationConstraint> m_Separation;
    detail::Vector<PxClothCollisionSphere> m_Spheres;
    detail::Vector<std::pair<PxU32, PxU32>> m_Capsules;
    detail::Vector<PxU32> m_VirtualParticles;
    detail::Vector<PxVec3> m_VirtualWeights;
    PxClothStretchConfig m_StretchConfigs[PxClothFabricPhaseType::eCOUNT];
    PxClothTetherConfig m_TetherConfig;
    PxActorFlags m_ActorFlags = 0;
    PxClothFlags m_ClothFlags;
    PxVec3 m_Damping;
    PxReal m_InertiaScale = 1;
    PxReal m_Friction = 0;
    PxReal m_CollisionMassScale = 0;
    PxReal m_SolverFrequency = 60;
    PxReal m_SleepVelocity = 0;
    PxReal m_StillTime = 0;
    bool m_Sleeping = false;
    friend class PxClothParticleData;
    PxClothParticleData m_Lock;
    bool m_Locked = false;
};
} // namespace physkit
