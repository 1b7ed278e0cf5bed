// The wind records taken from the scene's wind zones and the pass that pulls particles by them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Rendering/TreeWind.h"

using particle_tests::AddParticle;
using particle_tests::ParticleFrameWorld;
using particle_tests::PlainSystemWorld;

namespace
{
// A wind zone registered for the scope of a test.
struct RegisteredWindZone
{
    explicit RegisteredWindZone(int mode, float windMain = 1.0f)
    {
        zone.mode = mode;
        zone.windMain = windMain;
        RegisterWindZone(&zone);
    }
    ~RegisteredWindZone() { UnregisterWindZone(&zone); }
    RegisteredWindZone(const RegisteredWindZone&) = delete;
    RegisteredWindZone& operator=(const RegisteredWindZone&) = delete;

    WindZoneRecord zone;
};

class WindForces : public PlainSystemWorld
{
protected:
    void SetUp() override
    {
        PlainSystemWorld::SetUp();
        Wind().enabled = true;
        // As playing would find it: the module keeps the system off the procedural path.
        State().supportsProcedural = false;
    }
    void TearDown() override
    {
        ExternalForcesModule::ReleaseWindSources(State());
        PlainSystemWorld::TearDown();
    }

    ExternalForcesModule& Wind() { return m_System->GetExternalForcesModule(); }
    ParticleSystemState& State() { return m_System->GetState(); }
    ParticleSystemParticles& Particles() { return m_System->GetParticles(); }
    void Pull(float dt)
    {
        Wind().Update(m_System->GetReadOnlyState(), State(), Particles(), 0, Particles().GetParticleCount(),
                      dt);
    }
};

class WindPulse : public ParticleFrameWorld
{
};
} // namespace

TEST_F(WindForces, DirectionalZonesAddUpInTheSimulationSpace)
{
    // Turned 90° about Z, world +X is local −Y; the second zone's axis is not normalised.
    TransformOf(*m_Object).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.5707964f));
    RegisteredWindZone east(0, 2.0f), north(0, 1.0f), sphere(1, 50.0f);
    east.zone.forward = Vector3f(1, 0, 0);
    north.zone.forward = Vector3f(0, 0, 2);
    sphere.zone.radius = 0.0f;
    Wind().multiplier = 1.5f;
    AddParticle(*m_System, Vector3f(3, 4, 5), Vector3f::zero, 5.0f);
    AddParticle(*m_System, Vector3f(-30, 0, 0), Vector3f(0, 1, 0), 5.0f);
    m_System->PrepareUpdate();
    ASSERT_EQ(State().windSourceCount, 3);
    Pull(0.1f);
    const Vector3f pull = (Vector3f(0, -1, 0) * 2.0f + Vector3f(0, 0, 2)) * (1.5f * 0.1f);
    EXPECT_TRUE(CompareApproximately(Particles().velocity[0], pull, 1e-5f));
    EXPECT_TRUE(CompareApproximately(Particles().velocity[1], Vector3f(0, 1, 0) + pull, 1e-5f));

    m_System->FinishUpdate();
    EXPECT_EQ(State().windSources, nullptr);
    EXPECT_EQ(State().windSourceCount, 0);
}

TEST_F(WindForces, ASphereFallsOffWithTheSquareOfTheDistanceAndEndsAtItsRadius)
{
    m_System->GetReadOnlyState().moveWithTransform = false;
    RegisteredWindZone sphere(1, 2.0f);
    sphere.zone.position = Vector3f(10, 0, 0);
    sphere.zone.radius = 4.0f;
    struct Falloff
    {
        Vector3f position;
        float share; // of the strength, towards the centre
    };
    const std::vector<Falloff> cases = {{Vector3f(8, 0, 0), 0.75f},
                                        {Vector3f(10, 0, 1), 0.9375f},
                                        {Vector3f(10, -4, 0), 0.0f},
                                        {Vector3f(16, 0, 0), 0.0f},
                                        {Vector3f(10, 0, 0), 0.0f}};
    for (const Falloff& c : cases)
        AddParticle(*m_System, c.position, Vector3f::zero, 5.0f);
    m_System->ComputeBounds();
    m_System->PrepareUpdate();
    Pull(0.5f);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Vector3f towards = NormalizeSafe(Vector3f(10, 0, 0) - cases[i].position);
        EXPECT_TRUE(
            CompareApproximately(Particles().velocity[i], towards * (0.5f * 2.0f * cases[i].share), 1e-6f));
    }
}

TEST_F(WindForces, ASphereThatMissesTheBoundsMovesNoParticleEvenInsideIt)
{
    m_System->GetReadOnlyState().moveWithTransform = false;
    RegisteredWindZone sphere(1, 3.0f);
    sphere.zone.position = Vector3f(10, 0, 0);
    sphere.zone.radius = 4.0f;
    AddParticle(*m_System, Vector3f(9, 0, 0), Vector3f::zero, 5.0f);
    m_System->PrepareUpdate();
    State().minBounds = Vector3f(-1, -1, -1);
    State().maxBounds = Vector3f(1, 1, 1);
    Pull(0.5f);
    EXPECT_EQ(Particles().velocity[0], Vector3f::zero);

    // Reaching the bounds, the same sphere pulls the particle inside it.
    State().maxBounds = Vector3f(6.5f, 1, 1);
    Pull(0.5f);
    EXPECT_TRUE(CompareApproximately(Particles().velocity[0],
                                     Vector3f(0.5f * 3.0f * (1.0f - 1.0f / 16.0f), 0, 0), 1e-6f));
}

TEST_F(WindForces, InLocalSimulationTheSphereIsTakenIntoTheSystemsSpace)
{
    TransformOf(*m_Object).SetPosition(Vector3f(10, 0, 0));
    RegisteredWindZone sphere(1, 1.0f);
    sphere.zone.position = Vector3f(10, 0, 0);
    sphere.zone.radius = 4.0f;
    AddParticle(*m_System, Vector3f(2, 0, 0), Vector3f::zero, 5.0f);
    m_System->ComputeBounds();
    m_System->PrepareUpdate();
    Pull(1.0f);
    EXPECT_TRUE(CompareApproximately(Particles().velocity[0], Vector3f(-0.75f, 0, 0), 1e-6f));
}

TEST_F(WindForces, TheJobReadsTheZonesAsTheyWereWhenTheFrameWasPrepared)
{
    RegisteredWindZone first(0, 1.0f);
    first.zone.forward = Vector3f(1, 0, 0);
    AddParticle(*m_System, Vector3f::zero, Vector3f::zero, 5.0f);
    m_System->PrepareUpdate();
    // What LateUpdate may do while the job runs: a new zone, a zone turned and strengthened.
    RegisteredWindZone late(0, 5.0f);
    first.zone.forward = Vector3f(0, 1, 0);
    first.zone.windMain = 9.0f;
    Pull(1.0f);
    EXPECT_TRUE(CompareApproximately(Particles().velocity[0], Vector3f(1, 0, 0), 1e-6f));
    m_System->FinishUpdate();
}

TEST_F(WindForces, ADisabledModuleTakesNoRecordsAndNoZonesMeanNoPull)
{
    Wind().enabled = false;
    RegisteredWindZone zone(0, 1.0f);
    m_System->PrepareUpdate();
    EXPECT_EQ(State().windSources, nullptr);
    UnregisterWindZone(&zone.zone);
    Wind().enabled = true;
    AddParticle(*m_System, Vector3f::zero, Vector3f(1, 2, 3), 5.0f);
    m_System->PrepareUpdate();
    EXPECT_EQ(State().windSourceCount, 0);
    Pull(1.0f);
    EXPECT_EQ(Particles().velocity[0], Vector3f(1, 2, 3));
}

TEST_F(WindPulse, TheStrengthPulsesWithTheGameTime)
{
    GameObject& object = MakeGameObject();
    ParticleSystem& system = AddSystem(object);
    object.Activate();
    system.GetExternalForcesModule().enabled = true;
    RegisteredWindZone steady(0, 2.5f), pulsing(0, 2.0f);
    steady.zone.windPulseFrequency = 3.0f;
    pulsing.zone.windPulseMagnitude = 0.5f;
    pulsing.zone.windPulseFrequency = 1.5f;
    for (int frame = 0; frame < 7; ++frame)
        Tick(0.11f);
    const double time = m_Time->GetCurTime();
    ASSERT_GT(time, 0.5);
    system.PrepareUpdate();
    const ParticleSystemState& st = system.GetState();
    ASSERT_EQ(st.windSourceCount, 2);
    EXPECT_EQ(st.windSources[0].strength, 2.5f);
    const double theta = time * 3.1415927 * 1.5;
    const double pulsed =
        2.0 * (1.0 + 0.5 * (std::cos(theta) + std::cos(0.375 * theta) + std::cos(0.05 * theta)) * 0.333);
    EXPECT_NEAR(st.windSources[1].strength, pulsed, 1e-5);
    system.FinishUpdate();
}
