#pragma once
// The settings of the lit scene's particle systems (ParticleShapeSceneLayout.h).
class Mesh;
class ParticleSystem;
class ParticleSystemRenderer;
class SkinnedMeshRenderer;

namespace particle_shapes
{
struct CubeSystem;

// Sparks on the strip's vertices as its bones pose it, drawn as billboards.
void SetUpStripSparks(ParticleSystem& system, SkinnedMeshRenderer& strip);
// One particle drawn as the cube mesh by the renderer.
void SetUpCubeParticle(ParticleSystem& system, ParticleSystemRenderer& renderer, const CubeSystem& layout, Mesh& cube);
} // namespace particle_shapes
