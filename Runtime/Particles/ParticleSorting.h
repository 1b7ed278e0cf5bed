#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

// One particle's place in the draw order: its index and the key it is sorted by.
struct ParticleSortKey
{
    uint32_t index;
    float key;
};

// Puts the particles into the draw order of sortMode (ParticleSystemSortMode) in place, every
// present array alike: farthest along the camera's view axis first (those at or behind the camera
// last), youngest first or oldest first. Other modes leave the order. Equal keys end up in no
// defined order.
void SortParticles(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld,
                   ParticleSystemParticles& particles, int sortMode);
