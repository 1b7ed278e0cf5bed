#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::MakePlain;
using particle_tests::PlainSystemWorld;

namespace
{
class ParticleBounds : public PlainSystemWorld
{
protected:
    // The particles' own box unless a case asks for the procedural path.
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        m_System->GetState().supportsProcedural = false;
    }
    void SetStartSize(float size)
    {
        // Scripts may set what a load would clamp.
        m_System->GetInitialModule().startSize.scalar = size;
        m_System->GetInitialModule().startSize.RebuildPolynomial();
    }
    void ExpectBox(const Vector3f& lo, const Vector3f& hi, float tolerance = 1e-6f)
    {
        const ParticleSystemState& st = m_System->GetState();
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(st.minBounds[k], lo[k], tolerance) << "min " << k;
            EXPECT_NEAR(st.maxBounds[k], hi[k], tolerance) << "max " << k;
        }
    }
};

Vector3f Splat(float v)
{
    return Vector3f(v, v, v);
}
} // namespace

TEST_F(ParticleBounds, ParticlesAreGrownBySizeRendererAndModules)
{
    struct Case
    {
        const char* name;
        float startSize;
        bool withParticle;
        bool sizeModule;             // a size curve of 2
        int renderMode;              // -1: no renderer (those cases come first: the renderer stays)
        float meshExtent;
        Vector3f pivot;
        float margin;                // expected, on every axis
    };
    const Vector3f p(1.0f, 2.0f, 3.0f);
    for (const Case& c : {
             Case{"empty, size 1", 1.0f, false, false, -1, 0.0f, Vector3f::zero, 0.71f},
             Case{"one particle, size 2", 2.0f, true, false, -1, 0.0f, Vector3f::zero, 1.42f},
             Case{"negative size", -2.0f, true, false, -1, 0.0f, Vector3f::zero, 0.0f},
             Case{"size module", 1.0f, true, true, -1, 0.0f, Vector3f::zero, 1.42f},
             Case{"pivot", 1.0f, false, false, 0, 0.0f, Vector3f(0.1f, -0.3f, 0.2f), 0.71f + 0.3f},
             Case{"mesh extent 3", 1.0f, true, false, kParticleRenderMesh, 3.0f, Vector3f::zero,
                  0.71f * 3.0f},
         })
    {
        SCOPED_TRACE(c.name);
        m_System->GetParticles().Resize(0);
        SetStartSize(c.startSize);
        m_System->GetSizeModule().enabled = c.sizeModule;
        m_System->GetSizeModule().curve.scalar = 2.0f;
        m_System->GetSizeModule().curve.RebuildPolynomial();
        if (c.renderMode >= 0)
        {
            ParticleSystemRendererData& renderer = particle_tests::AddRenderer(*m_Object).GetWritableData();
            renderer.m_RenderMode = uint16_t(c.renderMode);
            renderer.maxMeshExtent = c.meshExtent;
            renderer.m_Pivot = c.pivot;
        }
        ASSERT_EQ(m_System->FindRenderer() != nullptr, c.renderMode >= 0);
        if (c.withParticle)
            AddParticle(*m_System, p, Vector3f::zero, 5.0f);
        m_System->ComputeBounds();
        const Vector3f centre = c.withParticle ? p : Vector3f::zero;
        ExpectBox(centre - Splat(c.margin), centre + Splat(c.margin));
    }
}

TEST_F(ParticleBounds, StretchedParticlesReachBackAlongTheirVelocity)
{
    SetStartSize(0.0f);
    ParticleSystemRendererData& renderer = particle_tests::AddRenderer(*m_Object).GetWritableData();
    renderer.m_RenderMode = kParticleRenderStretch;
    renderer.m_VelocityScale = 0.5f;
    renderer.m_LengthScale = 2.0f;

    // At rest: no tail.
    AddParticle(*m_System, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.001f, 0.0f, 0.0f), 5.0f);
    m_System->ComputeBounds();
    ExpectBox(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f), 0.0f);

    // Moving at (3, 4, 0) (speed 5) with size 1.5: the tail is position − v · (0.5 + 2 · 1.5 / 5).
    const size_t i = AddParticle(*m_System, Vector3f::zero, Vector3f(3.0f, 4.0f, 0.0f), 5.0f);
    m_System->GetParticles().size[i] = 1.5f;
    m_System->ComputeBounds();
    const float reach = 0.5f + 2.0f * 1.5f / 5.0f;
    // The tail length carries a factor just above 1; the box allows for it.
    const float tolerance = 0.003f * 2.0f * 1.5f;
    ExpectBox(Vector3f(-3.0f * reach, -4.0f * reach, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), tolerance);
    EXPECT_LE(m_System->GetState().minBounds.y, -4.0f * reach);
}

TEST_F(ParticleBounds, WorldBoundsFollowTheEmitterInLocalSpaceOnly)
{
    SetStartSize(0.0f);
    AddParticle(*m_System, Vector3f(1.0f, 2.0f, 3.0f), Vector3f::zero, 5.0f);
    AddParticle(*m_System, Vector3f(-1.0f, -2.0f, -3.0f), Vector3f::zero, 5.0f);
    m_System->ComputeBounds();
    Transform& transform = TransformOf(*m_Object);
    transform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f / 2.0f));
    m_System->ComputeEmitterSpace();

    const AABB local = m_System->GetWorldBounds();
    EXPECT_NEAR(local.m_Center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.x, 3.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.y, 2.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.z, 1.0f, 1e-5f);

    m_System->GetReadOnlyState().moveWithTransform = false;
    const AABB world = m_System->GetWorldBounds();
    EXPECT_EQ(world.m_Center, Vector3f::zero);
    EXPECT_EQ(world.m_Extent, Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(ParticleBounds, AnEmptySystemSitsAroundItsEmitter)
{
    TransformOf(*m_Object).SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    m_System->ComputeEmitterSpace();
    m_System->ComputeBounds();
    const AABB world = m_System->GetWorldBounds();
    EXPECT_EQ(world.m_Center, Vector3f(0.0f, 4.0f, 0.0f));
    EXPECT_NEAR(world.m_Extent.x, 0.71f, 1e-6f);
    EXPECT_NEAR(world.m_Extent.y, 0.71f, 1e-6f);
    EXPECT_NEAR(world.m_Extent.z, 0.71f, 1e-6f);
}

// A system on the procedural path: the box comes from the settings' ranges, whatever particles
// there are. Lifetime 2 and speed 3 reach 6 along z from the emitter; a constant velocity of 1
// along x adds up to 1 × 2 over a life, a constant force of 2 along y up to 2 × 2² / 2; a speed
// range from -1 reaches back -1 × 2. Every corner then grows by the size margin 0.71.
TEST_F(ParticleBounds, AProceduralSystemsBoxComesFromItsSettingsRanges)
{
    struct Case
    {
        const char* name;
        float lowerSpeed;
        bool velocity;
        bool force;
        Vector3f lo, hi;
    };
    const Case cases[] = {
        {"speed alone", 3.0f, false, false, {0, 0, 0}, {0, 0, 6}},
        {"a speed range from -1", -1.0f, false, false, {0, 0, -2}, {0, 0, 6}},
        {"with the velocity module", 3.0f, true, false, {0, 0, 0}, {2, 0, 6}},
        {"with the force module", 3.0f, false, true, {0, 0, 0}, {0, 4, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InitialModule& initial = m_System->GetInitialModule();
        initial.startLifetime = CurveWith(CurveModeScalar, 2.0f);
        initial.startSpeed = CurveWith(CurveModeScalar, 3.0f);
        if (c.lowerSpeed != 3.0f)
        {
            // Between scalar × the first keys of the two curves: -1 and 3.
            initial.startSpeed.minMaxState = CurveModeScalarRange;
            initial.startSpeed.minCurve = MakeCurve({Key(0.0f, c.lowerSpeed / 3.0f)});
            initial.startSpeed.maxCurve = MakeCurve({Key(0.0f, 1.0f)});
            initial.startSpeed.RebuildPolynomial();
        }
        SetStartSize(1.0f);
        m_System->GetShapeModule().enabled = false;
        VelocityModule& velocity = m_System->GetVelocityModule();
        velocity.enabled = c.velocity;
        velocity.x = CurveWith(CurveModeScalar, 1.0f);
        velocity.y = velocity.z = CurveWith(CurveModeScalar, 0.0f);
        ForceModule& force = m_System->GetForceModule();
        force.enabled = c.force;
        force.x = force.z = CurveWith(CurveModeScalar, 0.0f);
        force.y = CurveWith(CurveModeScalar, 2.0f);
        // A particle far off changes nothing on this path.
        AddParticle(*m_System, Vector3f(50, 50, 50), Vector3f::zero, 1.0f);
        m_System->GetState().supportsProcedural = true;
        m_System->GetState().invalidateProcedural = false;
        ASSERT_TRUE(m_System->IsProcedural());
        m_System->ComputeBounds();
        ExpectBox(c.lo - Splat(0.71f), c.hi + Splat(0.71f), 1e-4f);
        m_System->GetParticles().Resize(0);
    }
}
