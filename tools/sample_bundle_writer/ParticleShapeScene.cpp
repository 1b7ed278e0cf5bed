#include "tools/sample_bundle_writer/ParticleShapeScene.h"

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tools/sample_bundle_writer/ParticleShapeSceneLayout.h"

namespace particle_shapes
{
namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

void ConstantCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = CurveModeScalar;
    curve.scalar = value;
    curve.RebuildPolynomial();
}

// World space, one burst of count at the start of a cycle, particles that stand still.
void SetUpBurst(ParticleSystem& system, uint32_t seed, int count, float size, const Rgba8& color)
{
    ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    rs.lengthInSec = kCycleLength;
    ConstantCurve(rs.startDelay, 0.0f);
    rs.speed = 1.0f;
    rs.randomSeed = seed;
    rs.looping = true;
    rs.prewarm = false;
    rs.playOnAwake = true;
    rs.moveWithTransform = false;
    rs.scalingMode = 1;

    InitialModule& initial = system.GetInitialModule();
    ConstantCurve(initial.startLifetime, kLifetime);
    ConstantCurve(initial.startSpeed, 0.0f);
    ConstantCurve(initial.startSize, size);
    ConstantCurve(initial.startRotation, 0.0f);
    initial.startColor.minMaxState = GradientModeColor;
    initial.startColor.maxColor = ColorRGBA32(color.r, color.g, color.b, color.a);
    initial.gravityModifier = 0.0f;

    EmissionModule& emission = system.GetEmissionModule();
    emission.enabled = true;
    ConstantCurve(emission.rate, 0.0f);
    emission.m_BurstCount = 1;
    emission.time[0] = 0.0f;
    emission.cnt[0] = emission.cntmax[0] = uint16_t(count);
}
} // namespace

void SetUpStripSparks(ParticleSystem& system, SkinnedMeshRenderer& strip)
{
    SetUpBurst(system, kStripSystemSeed, kStripBurst, kStripSparkSize, kStripSparkColor);
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeSkinnedMeshRenderer;
    shape.placementMode = PlacementVertex;
    shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(&strip);
    shape.m_MeshNormalOffset = kStripNormalOffset;
    shape.m_UseMeshColors = false;
    shape.randomDirection = false;
}

void SetUpCubeParticle(ParticleSystem& system, ParticleSystemRenderer& renderer, const CubeSystem& layout, Mesh& cube)
{
    SetUpBurst(system, layout.seed, 1, layout.size, layout.color);
    system.GetShapeModule().enabled = false;
    InitialModule& initial = system.GetInitialModule();
    initial.rotation3D = true;
    ConstantCurve(initial.startRotationX, layout.rotationDegrees.x * kRadiansPerDegree);
    ConstantCurve(initial.startRotationY, layout.rotationDegrees.y * kRadiansPerDegree);
    ConstantCurve(initial.startRotation, layout.rotationDegrees.z * kRadiansPerDegree);
    ParticleSystemRendererData& data = renderer.GetWritableData();
    data.m_RenderMode = kParticleRenderMesh;
    data.m_Pivot = Vector3f(layout.pivot.x, layout.pivot.y, layout.pivot.z);
    renderer.SetMeshReference(0, PPtr<Mesh>(&cube));
}
} // namespace particle_shapes
