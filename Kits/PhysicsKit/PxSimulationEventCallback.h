#pragma once
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxRigidActor;
class PxShape;

// One contact of a touching pair: where, which way (from the pair's second shape towards its
// first), how far apart (negative when overlapping) and the impulse the solver applied.
struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation = 0;
    PxVec3 normal;
    PxVec3 impulse;
};

struct PxContactPairFlag
{
    enum Enum : PxU16
    {
        eREMOVED_SHAPE_0 = 1 << 0,
        eREMOVED_SHAPE_1 = 1 << 1,
        eINTERNAL_HAS_IMPULSES = 1 << 2,
    };
};

// One pair of shapes with its events of the step (the pair flags asked for). A removed shape's
// pointer only names it: the shape may be gone.
struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxU16 flags = 0;
    PxPairFlags events = 0;
    PxU32 contactCount = 0;
    // Copies up to bufferSize contacts (16 at most are kept); answers how many were written.
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const;

    // The kit's own: the pair's contacts, valid during the callback.
    const PxContactPairPoint* contacts = nullptr;
};

struct PxContactPairHeaderFlag
{
    enum Enum : PxU16
    {
        eREMOVED_ACTOR_0 = 1 << 0,
        eREMOVED_ACTOR_1 = 1 << 1,
    };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
    // The actors' linear velocities as the step began (zero for static actors): the speeds they
    // met with, before the solver took them apart.
    PxVec3 preSolverVelocities[2];
};

struct PxTriggerPairFlag
{
    enum Enum : PxU16
    {
        eREMOVED_SHAPE_TRIGGER = 1 << 0,
        eREMOVED_SHAPE_OTHER = 1 << 1,
    };
};

// A shape entering (touch found) or leaving (touch lost) a trigger shape.
struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU16 flags = 0;
};

// The scene's reports, delivered during fetchResults on the thread that calls it.
class PxSimulationEventCallback
{
public:
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;

protected:
    virtual ~PxSimulationEventCallback() = default;
};
} // namespace physkit
