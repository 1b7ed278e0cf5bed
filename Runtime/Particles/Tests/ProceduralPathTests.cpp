// The procedural path: which systems may take it, the batches its sub-steps record, and the
// particles rebuilt from them against the formulas and against the stepped simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Particles/Tests/CurveTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddRenderer;
using particle_tests::MakePlain;
using particle_tests::PlainSystemWorld;

namespace
{
// Ten keys: more segments than the closed forms take.
AnimationCurve TenKeyCurve()
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(Key(float(i) / 9.0f, float(i % 3)));
    return MakeCurve(keys);
}

class ProceduralPath : public PlainSystemWorld
{
protected:
    ParticleSystemState& State() { return m_System->GetState(); }
    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }
    ProceduralEmitBatch& AddBatch(float age, int32_t count, int32_t continuousCount = 0)
    {
        ProceduralEmitBatch batch;
        batch.age = age;
        batch.count = count;
        batch.continuousCount = continuousCount;
        State().proceduralBatches.push_back(batch);
        return State().proceduralBatches.back();
    }
};
} // namespace

TEST_F(ProceduralPath, OnlySettingsWithClosedFormsSupportIt)
{
    struct Setting
    {
        const char* what;
        std::function<void(ParticleSystem&)> apply;
        bool supported;
    };
    const std::vector<Setting> cases = {
        {"plain", [](ParticleSystem&) {}, true},
        {"world simulation", [](ParticleSystem& s) { s.GetReadOnlyState().moveWithTransform = false; },
         false},
        {"distance emission", [](ParticleSystem& s) { s.GetEmissionModule().m_Type = 1; }, false},
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().enabled = true; }, false},
        {"wind", [](ParticleSystem& s) { s.GetExternalForcesModule().enabled = true; }, false},
        {"velocity limit", [](ParticleSystem& s) { s.GetClampVelocityModule().enabled = true; }, false},
        {"rotation by speed", [](ParticleSystem& s) { s.GetRotationBySpeedModule().enabled = true; }, false},
        {"sub-emitters", [](ParticleSystem& s) { s.GetSubModule().enabled = true; }, false},
        {"rotation", [](ParticleSystem& s) { s.GetRotationModule().enabled = true; }, true},
        {"rotation of ten keys",
         [](ParticleSystem& s)
         {
             s.GetRotationModule().enabled = true;
             s.GetRotationModule().curve = CurveWith(CurveModeCurve, 1.0f, TenKeyCurve());
         },
         false},
        {"separate rotation axes, X of ten keys",
         [](ParticleSystem& s)
         {
             s.GetRotationModule().enabled = s.GetRotationModule().separateAxes = true;
             s.GetRotationModule().x = CurveWith(CurveModeCurve, 1.0f, TenKeyCurve());
         },
         false},
        {"velocity of ten keys on Y",
         [](ParticleSystem& s)
         {
             s.GetVelocityModule().enabled = true;
             s.GetVelocityModule().y = CurveWith(CurveModeCurve, 1.0f, TenKeyCurve());
         },
         false},
        {"force", [](ParticleSystem& s) { s.GetForceModule().enabled = true; }, true},
        {"force of ten keys on Z",
         [](ParticleSystem& s)
         {
             s.GetForceModule().enabled = true;
             s.GetForceModule().z = CurveWith(CurveModeCurve, 1.0f, TenKeyCurve());
         },
         false},
        {"force drawn per frame",
         [](ParticleSystem& s) { s.GetForceModule().enabled = s.GetForceModule().randomizePerFrame = true; },
         false},
    };
    for (const Setting& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_System->FullReset();
        MakePlain(*m_System, 0.0f);
        c.apply(*m_System);
        EXPECT_EQ(m_System->ComputeSupportsProcedural(), c.supported);
        // Play stores the answer.
        State().supportsProcedural = !c.supported;
        m_System->Play(true);
        EXPECT_EQ(State().supportsProcedural, c.supported);
        EXPECT_EQ(m_System->IsProcedural(), c.supported);
        m_System->Stop();
    }
}

TEST_F(ProceduralPath, StretchedParticlesAndScriptedRatesTurnItOff)
{
    m_System->Play(true);
    ASSERT_TRUE(m_System->IsProcedural());
    ParticleSystemRenderer& renderer = AddRenderer(*m_Object);
    renderer.GetWritableData().m_RenderMode = kParticleRenderStretch;
    EXPECT_FALSE(m_System->IsProcedural());
    renderer.GetWritableData().m_RenderMode = kParticleRenderBillboard;
    EXPECT_TRUE(m_System->IsProcedural());

    m_System->SetEmissionRate(20.0f);
    EXPECT_FALSE(m_System->IsProcedural());
    m_System->Stop();
    m_System->Play(true);
    EXPECT_TRUE(m_System->IsProcedural());
}

TEST_F(ProceduralPath, BatchesAreRecordedUpToTheParticleLimit)
{
    m_System->GetInitialModule().maxNumParticles = 100;
    State().emissionState.fraction = 0.25f;
    State().emissionState.timePerParticle = 0.5f;
    for (int k = 0; k < 5; ++k)
        m_System->RecordProceduralBatch(0.1f * float(k + 1), 0.02f, 20, 30);
    const dynamic_array<ProceduralEmitBatch>& batches = State().proceduralBatches;
    ASSERT_EQ(batches.size(), 4u);
    const int32_t counts[] = {30, 30, 30, 10};
    for (size_t k = 0; k < batches.size(); ++k)
    {
        EXPECT_EQ(batches[k].count, counts[k]);
        EXPECT_FLOAT_EQ(batches[k].t, 0.1f * float(k + 1));
        EXPECT_EQ(batches[k].age, 0.0f);
        EXPECT_EQ(batches[k].fractionOffset, 0.25f);
        EXPECT_FLOAT_EQ(batches[k].birthSpacing, 0.01f);
        EXPECT_EQ(batches[k].continuousCount, 20);
    }
    m_System->Clear(false, false);
    EXPECT_TRUE(batches.empty());
}

TEST_F(ProceduralPath, ABatchWhoseParticlesAreAllDeadIsRemoved)
{
    m_System->GetInitialModule().startLifetime = CurveWith(CurveModeScalar, 2.0f);
    AddBatch(3.0f, 4);
    AddBatch(0.5f, 2).t = 0.7f;
    m_System->UpdateProcedural();
    ASSERT_EQ(State().proceduralBatches.size(), 1u);
    EXPECT_EQ(State().proceduralBatches[0].t, 0.7f);
    ASSERT_EQ(Particles().GetParticleCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(Particles().agePercent[i], 25.0f, 1e-4f);
}

TEST_F(ProceduralPath, GravityActsInClosedForm)
{
    InitialModule& initial = m_System->GetInitialModule();
    initial.gravityModifier = 1.0f;
    initial.startSpeed = CurveWith(CurveModeScalar, 0.0f);
    const Vector3f g = initial.GetGravity(m_System->GetReadOnlyState(), State());
    ASSERT_NEAR(g.y, -9.81f, 1e-5f);
    AddBatch(1.0f, 1);
    m_System->UpdateProcedural();
    ASSERT_EQ(Particles().GetParticleCount(), 1u);
    EXPECT_NEAR(Particles().position[0].y, -4.905f, 1e-5f);
    EXPECT_NEAR(Particles().velocity[0].y, -9.81f, 1e-5f);
    EXPECT_NEAR(Particles().position[0].x, 0.0f, 1e-6f);

    // With start speed 2 along Z and a stream's spacing, each particle moves for its own age.
    initial.startSpeed = CurveWith(CurveModeScalar, 2.0f);
    State().proceduralBatches.clear();
    ProceduralEmitBatch& stream = AddBatch(0.5f, 3, 3);
    stream.fractionOffset = 0.5f;
    stream.birthSpacing = 0.2f;
    m_System->UpdateProcedural();
    ASSERT_EQ(Particles().GetParticleCount(), 3u);
    for (size_t k = 0; k < 3; ++k)
    {
        const float a = 0.5f + (float(k) + 0.5f) * 0.2f;
        EXPECT_NEAR(Particles().position[k].z, 2.0f * a, 1e-5f) << k;
        EXPECT_NEAR(Particles().position[k].y, -0.5f * 9.81f * a * a, 1e-4f) << k;
    }
}

TEST_F(ProceduralPath, AgreesWithTheSteppedSimulationAfterThreeSeconds)
{
    // Two systems alike but for the path: gravity, polynomial velocity and force curves and a
    // stream of particles. Each module's axes share a mode, which the step's loops need to read
    // every axis by its own mode.
    GameObject& otherObject = MakeGameObject();
    ParticleSystem& stepped = AddSystem(otherObject);
    otherObject.Activate();
    const AnimationCurve rise =
        MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(0.5f, 1.0f, 0.0f, 0.0f), Key(1.0f, 0.5f)});
    const AnimationCurve fall = MakeCurve({Key(0.0f, 1.0f, -1.0f, -1.0f), Key(1.0f, -0.5f, 0.0f, 0.0f)});
    for (ParticleSystem* system : {m_System, &stepped})
    {
        MakePlain(*system, 9.5f, 4242);
        system->GetInitialModule().gravityModifier = 0.5f;
        system->GetInitialModule().startSpeed = CurveWith(CurveModeScalar, 2.0f);
        VelocityModule& velocity = system->GetVelocityModule();
        velocity.enabled = true;
        velocity.x = CurveWith(CurveModeCurveRange, 1.5f, rise, fall);
        velocity.y = CurveWith(CurveModeCurveRange, 2.0f, fall, rise);
        velocity.z = CurveWith(CurveModeCurveRange, -0.5f, rise, rise);
        ForceModule& force = system->GetForceModule();
        force.enabled = true;
        force.x = CurveWith(CurveModeCurveRange, -3.0f, fall, rise);
        force.y = CurveWith(CurveModeCurveRange, 2.0f, rise, fall);
        force.z = CurveWith(CurveModeCurveRange, 1.0f, fall, fall);
        ASSERT_TRUE(force.x.isPolynomial && velocity.y.isPolynomial);
        system->Play(true);
    }
    ASSERT_TRUE(m_System->IsProcedural());
    m_System->PrepareUpdate();
    m_System->Update(3.0f, false, true, 0);
    // Small steps, so that the stepped motion's first-order error stays well below the bound.
    for (int frame = 0; frame < 6000; ++frame)
    {
        stepped.PrepareUpdate();
        stepped.Update(0.0005f, false, false, 0);
    }

    const ParticleSystemParticles& fast = Particles();
    const ParticleSystemParticles& slow = stepped.GetParticles();
    ASSERT_EQ(fast.GetParticleCount(), slow.GetParticleCount());
    ASSERT_GE(fast.GetParticleCount(), 28u);
    for (size_t i = 0; i < fast.GetParticleCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fast.agePercent[i], slow.agePercent[i], 1e-2f);
        const Vector3f p = fast.position[i], q = slow.position[i];
        const float scale = std::max(1.0f, Magnitude(p));
        EXPECT_LT(Magnitude(p - q), 1e-3f * scale) << p.x << " " << p.y << " " << p.z;
        const Vector3f v = fast.velocity[i] + fast.animatedVelocity[i];
        const Vector3f w = slow.velocity[i] + slow.animatedVelocity[i];
        EXPECT_LT(Magnitude(v - w), 1e-3f * std::max(1.0f, Magnitude(v)));
    }
}
