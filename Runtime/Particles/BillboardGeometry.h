#pragma once
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"

struct ParticleRenderParams;
struct ParticleRenderTemp;
struct ParticleSystemRendererData;
class ParticleSystemParticles;

// The vertex of every quad render mode, as the device reads it (channels position, normal, colour,
// first texture coordinate and tangent). The tangent stream carries the next sheet frame's
// coordinate and the blend towards it.
struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float nextU, nextV, blend, unused;
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "the vertex layout the device reads");

// Channel mask of the billboard vertex: position, normal, colour, first texture coordinate, tangent.
constexpr uint32_t kParticleBillboardChannels = 0x8f;

// Four world-space vertices per particle, corners in the order (0, 1), (1, 1), (1, 0), (0, 0) of
// texture space, particle after particle, for every render mode but Mesh.
void BuildBillboardGeometry(const ParticleRenderParams& params, const ParticleSystemRendererData& rendererData,
                            const ParticleSystemParticles& particles, const ParticleRenderTemp& temp,
                            ParticleBillboardVertex* output);
