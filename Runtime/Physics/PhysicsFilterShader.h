#pragma once
#include "Kits/PhysicsKit/PxFiltering.h"

// The main scene's pair filter: keeps apart what the layer collision matrix, a disabled body or an
// ignored pair keeps apart; otherwise asks for trigger reports (a trigger on either side) or
// resolved contacts, for the contact reports the shapes' filter data ask for, and for continuous
// detection between a continuous shape and what it sweeps against. Called on the kit's simulation
// threads; it reads only data the main thread changes outside the simulation.
physkit::PxFilterFlags PhysicsFilterShader(physkit::PxFilterObjectAttributes attributesA,
                                           physkit::PxFilterData filterDataA,
                                           physkit::PxFilterObjectAttributes attributesB,
                                           physkit::PxFilterData filterDataB, physkit::PxPairFlags& pairFlags,
                                           const void* constantBlock, physkit::PxU32 constantBlockSize);
