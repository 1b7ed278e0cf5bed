#pragma once
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
class PxPhysics;
class PxRigidBody;

// The extensions keep no state of their own: initialising checks that they serve the live
// physics object.
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

class PxRigidBodyExt
{
public:
    // Gives the body the mass, spread evenly over the volume of its simulation shapes (all shapes
    // but triggers when includeNonSimShapes is set): the centre of mass (unless given) and the
    // principal inertia from the shapes. A body without such shapes gets unit inertia.
    static bool setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);
};

// Triggers report touches found and lost; every other pair collides.
PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                              PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                              PxPairFlags& pairFlags, const void* constantBlock,
                                              PxU32 constantBlockSize);
} // namespace physkit
