#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxShape.h"

class btRigidBody;
class btCompoundShape;

namespace physkit
{
class PxMaterial;
class PxPhysics;
class PxScene;

struct PxActorType
{
    enum Enum
    {
        eRIGID_STATIC,
        eRIGID_DYNAMIC,
    };
};

struct PxActorTypeFlag
{
    enum Enum : PxU16
    {
        eRIGID_STATIC = 1 << 0,
        eRIGID_DYNAMIC = 1 << 1,
        eCLOTH = 1 << 5,
    };
};
typedef PxU16 PxActorTypeFlags;

struct PxConcreteType
{
    enum Enum : PxU16
    {
        eUNDEFINED = 0,
        eRIGID_DYNAMIC = 5,
        eRIGID_STATIC = 6,
    };
};

struct PxActorFlag
{
    enum Enum : PxU16
    {
        eVISUALIZATION = 1 << 0,
        eDISABLE_GRAVITY = 1 << 1,
    };
};
typedef PxU16 PxActorFlags;

struct PxRigidBodyFlag
{
    enum Enum : PxU16
    {
        eKINEMATIC = 1 << 0,
        eENABLE_CCD = 1 << 2,
    };
};
typedef PxU16 PxRigidBodyFlags;

struct PxForceMode
{
    enum Enum
    {
        eFORCE,
        eIMPULSE,
        eVELOCITY_CHANGE,
        eACCELERATION,
    };
};

// A rigid actor: a pose and the shapes on it. Static actors never move by simulation; dynamic
// ones (PxRigidDynamic) are simulated or, when kinematic, follow their targets.
class PxRigidActor
{
public:
    void release();
    PxScene* getScene() const { return m_Scene; }
    PxActorType::Enum getType() const { return m_Dynamic ? PxActorType::eRIGID_DYNAMIC : PxActorType::eRIGID_STATIC; }
    PxConcreteType::Enum getConcreteType() const
    {
        return m_Dynamic ? PxConcreteType::eRIGID_DYNAMIC : PxConcreteType::eRIGID_STATIC;
    }

    void setActorFlag(PxActorFlag::Enum flag, bool value);
    PxActorFlags getActorFlags() const { return m_ActorFlags; }

    PxTransform getGlobalPose() const;
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material,
                         PxShapeFlags flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                              PxShapeFlag::eVISUALIZATION);
    PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                         PxShapeFlags flags);
    // Releases the shape; what touched it is told it lost the touch.
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return PxU32(m_Shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    void* userData = nullptr;

    // The kit's own.
    PxPhysics& getPhysics() const { return *m_Physics; }
    btRigidBody* getBody() const { return m_Body; }
    // Dynamic and not kinematic: moved by the simulation.
    bool isSimulated() const;
    bool isKinematic() const;
    // Rebuilds the body's collision shape and the trigger objects after the shape set, a geometry
    // or a shape's flags changed.
    void shapesChanged();
    void shapePoseChanged(PxShape& shape);
    // Puts trigger objects where the actor and their shapes say.
    void placeTriggerObjects();
    void addToScene(PxScene& scene);
    // The scene's gravity changed.
    void gravityChanged() { applyMassProperties(); }
    void removeFromScene(bool wakeOnLostTouch);
    // The body shape behind a child index of the body's compound.
    PxShape* getBodyShape(int childIndex) const;
    const detail::Vector<PxShape*>& getBodyShapes() const { return m_BodyShapes; }

    virtual ~PxRigidActor();

protected:
    PxRigidActor(PxPhysics& physics, const PxTransform& pose, bool dynamic);
    // The body's frame relative to the actor's: the centre of mass for dynamic actors.
    virtual PxTransform getBodyFrame() const { return PxTransform(); }
    virtual void applyMassProperties() {}
    // Gives the body its shapes where its frame puts them; answers whether the body's collision
    // shape changed (its pairs must be found again).
    bool placeBodyShapes();

    PxPhysics* m_Physics;
    PxScene* m_Scene = nullptr;
    bool m_Dynamic;
    PxActorFlags m_ActorFlags = 0;
    btRigidBody* m_Body = nullptr;
    btCompoundShape* m_Compound = nullptr;
    detail::Vector<PxShape*> m_Shapes;
    detail::Vector<PxShape*> m_BodyShapes;
};

class PxRigidBody : public PxRigidActor
{
public:
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return m_CMassLocalPose; }
    void setMass(PxReal mass);
    PxReal getMass() const { return m_Mass; }
    // Principal moments in the centre-of-mass frame; 0 makes that axis never turn.
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }

    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& velocity, bool autowake = true);
    // Velocities shrink by 1 / (1 + dt damping) each step.
    void setLinearDamping(PxReal damping);
    PxReal getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(PxReal damping);
    PxReal getAngularDamping() const { return m_AngularDamping; }
    // Through the centre of mass.
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    PxRigidBodyFlags getRigidBodyFlags() const { return m_BodyFlags; }

protected:
    PxRigidBody(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, pose, true) {}
    PxTransform getBodyFrame() const override { return m_CMassLocalPose; }
    void applyMassProperties() override;

    PxTransform m_CMassLocalPose;
    PxReal m_Mass = 1;
    PxVec3 m_Inertia{1, 1, 1};
    PxReal m_LinearDamping = 0;
    PxReal m_AngularDamping = 0.05f;
    PxRigidBodyFlags m_BodyFlags = 0;
};

class PxRigidDynamic : public PxRigidBody
{
public:
    // Kinematic actors only: the pose the next step ends on, moving what is in the way.
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;
    bool isSleeping() const;
    // Asks for the lines isSleeping and getGlobalPose read of the library's body, for a caller
    // that walks many actors.
    void prefetchPose() const;
    void wakeUp();
    void putToSleep();
    // Kinetic energy per unit mass below which the actor may sleep.
    void setSleepThreshold(PxReal threshold);
    PxReal getSleepThreshold() const { return m_SleepThreshold; }
    void setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations = 1);
    void getSolverIterationCounts(PxU32& positionIterations, PxU32& velocityIterations) const;

    // The kit's own.
    static PxRigidDynamic* create(PxPhysics& physics, const PxTransform& pose);
    bool hasKinematicTarget() const { return m_HasTarget; }
    void clearKinematicTarget() { m_HasTarget = false; }
    // Speed below which the body may sleep, from the energy threshold.
    PxReal getSleepSpeed() const;
    // The linear velocity as the current step began, for the step's contact reports.
    void recordStepStartVelocity() { m_StepStartVelocity = getLinearVelocity(); }
    PxVec3 getStepStartVelocity() const { return m_StepStartVelocity; }

private:
    explicit PxRigidDynamic(PxPhysics& physics, const PxTransform& pose);
    friend class PxRigidActor;

    PxTransform m_Target;
    PxVec3 m_StepStartVelocity{0, 0, 0};
    bool m_HasTarget = false;
    PxReal m_SleepThreshold = 0.005f;
    PxU32 m_PositionIterations = 4;
    PxU32 m_VelocityIterations = 1;
};

class PxRigidStatic : public PxRigidActor
{
public:
    static PxRigidStatic* create(PxPhysics& physics, const PxTransform& pose);

private:
    explicit PxRigidStatic(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, pose, false) {}
    friend class PxRigidActor;
};
} // namespace physkit
