#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using particle_tests::AddParticle;
using particle_tests::MakePlain;
using particle_tests::ParticleFrameWorld;

namespace
{
// "OnParticleCollision" as the transforms received it: (receiving game object, argument).
std::vector<std::pair<int, int>> gCollisionMessages;

void RecordCollisionMessage(Object* receiver, int, MessageData& data)
{
    const auto* transform = static_cast<Tovra::Component*>(receiver);
    gCollisionMessages.emplace_back(transform->GetGameObject().GetInstanceID(),
                                    data.GetObject() != nullptr ? data.GetObject()->GetInstanceID() : 0);
}

// The process's message registry set aside for a registry in which transforms record the
// collision message.
class CollisionMessageRegistry
{
public:
    CollisionMessageRegistry() : m_Kept(TakeMessageRegistry())
    {
        CreateMessageRegistry();
        RegisterMessageHandler(Transform::kClassID, kParticleCollision, &RecordCollisionMessage,
                               kParticleCollision.parameterClassID);
        BuildMessageHandlerTable();
        gCollisionMessages.clear();
    }
    ~CollisionMessageRegistry() { RestoreMessageRegistry(m_Kept); }
    CollisionMessageRegistry(const CollisionMessageRegistry&) = delete;
    CollisionMessageRegistry& operator=(const CollisionMessageRegistry&) = delete;

private:
    MessageRegistryState m_Kept;
};

class ParticleCollisionMessages : public particle_tests::ParticleWorld
{
protected:
    int TransformID(GameObject& gameObject) { return TransformOf(gameObject).GetInstanceID(); }
    static ParticleCollisionEvent EventFor(int receiver)
    {
        ParticleCollisionEvent event;
        event.colliderInstanceID = receiver;
        event.receiverInstanceID = receiver;
        return event;
    }

    CollisionMessageRegistry m_Registry;
};
} // namespace

TEST_F(ParticleCollisionMessages, EachReceiverIsToldOnceInBothDirections)
{
    GameObject& systemObject = MakeGameObject();
    ParticleSystem& system = AddSystem(systemObject);
    systemObject.Activate();
    GameObject& a = MakeGameObject();
    GameObject& b = MakeGameObject();
    // The identifiers' order decides the sort.
    const int low = std::min(TransformID(a), TransformID(b));
    const int high = std::max(TransformID(a), TransformID(b));
    GameObject& lowObject = low == TransformID(a) ? a : b;
    GameObject& highObject = low == TransformID(a) ? b : a;

    ParticleCollisionEventBuffer& events = system.GetParticles().collisionEvents;
    for (int receiver : {high, low, high})
        events.Add(EventFor(receiver));
    events.Sort();
    ASSERT_EQ(events.GetCurrent().size(), 3u);
    EXPECT_EQ(events.GetCurrent()[0].receiverInstanceID, low);
    EXPECT_EQ(events.GetCurrent()[1].receiverInstanceID, high);
    EXPECT_EQ(events.GetCurrent()[2].receiverInstanceID, high);

    events.Swap();
    EXPECT_TRUE(events.GetCurrent().empty());
    events.DispatchMessages(system);
    const int own = systemObject.GetInstanceID();
    const std::vector<std::pair<int, int>> expected = {{own, lowObject.GetInstanceID()},
                                                       {lowObject.GetInstanceID(), own},
                                                       {own, highObject.GetInstanceID()},
                                                       {highObject.GetInstanceID(), own}};
    EXPECT_EQ(gCollisionMessages, expected);

    // The next swap empties what was sent: nothing is sent twice.
    events.Swap();
    events.Swap();
    gCollisionMessages.clear();
    events.DispatchMessages(system);
    EXPECT_TRUE(gCollisionMessages.empty());
}

TEST_F(ParticleCollisionMessages, ADestroyedReceiverIsSkippedAndTheNextIsTold)
{
    GameObject& systemObject = MakeGameObject();
    ParticleSystem& system = AddSystem(systemObject);
    systemObject.Activate();
    GameObject& gone = MakeGameObject();
    GameObject& kept = MakeGameObject();
    const int goneID = TransformID(gone);
    const int keptID = TransformID(kept);
    DestroyObjectWithChecks(&gone, true);

    ParticleCollisionEventBuffer& events = system.GetParticles().collisionEvents;
    events.Add(EventFor(goneID));
    events.Add(EventFor(keptID));
    events.Sort();
    events.Swap();
    events.DispatchMessages(system);
    const std::vector<std::pair<int, int>> expected = {{systemObject.GetInstanceID(), kept.GetInstanceID()},
                                                       {kept.GetInstanceID(), systemObject.GetInstanceID()}};
    EXPECT_EQ(gCollisionMessages, expected);
}

TEST_F(ParticleCollisionMessages, TheFrameSendsOnlyForSystemsWithCollisionMessages)
{
    GameObject& systemObject = MakeGameObject();
    ParticleSystem& system = AddSystem(systemObject);
    systemObject.Activate();
    MakePlain(system, 0.0f);
    system.Play(true);
    GameObject& receiver = MakeGameObject();
    ParticleCollisionEventBuffer& events = system.GetParticles().collisionEvents;
    events.Add(EventFor(TransformID(receiver)));
    ParticleSystem::DispatchCollisionMessages();
    EXPECT_TRUE(gCollisionMessages.empty());
    system.GetCollisionModule().collisionMessages = true;
    ParticleSystem::DispatchCollisionMessages();
    EXPECT_EQ(gCollisionMessages.size(), 2u);
    // Switching the events off forgets them.
    system.GetParticles().SetUsesCollisionEvents(true);
    system.GetParticles().SetUsesCollisionEvents(false);
    EXPECT_TRUE(events.GetPrevious().empty());
}

namespace
{
// A parent and an idle sub-emitter that does not play on its own: a long life, no shape, no
// emission of its own, room for many particles.
class SubEmitterWorld : public ParticleFrameWorld
{
protected:
    ParticleSystem& MakeSystem(float rate, uint32_t seed)
    {
        GameObject& object = MakeGameObject();
        ParticleSystem& system = AddSystem(object);
        object.Activate();
        MakePlain(system, rate, seed);
        system.GetInitialModule().maxNumParticles = 10000;
        return system;
    }
    void SetUpPair(PPtr<ParticleSystem> SubModule::*reference)
    {
        m_Parent = &MakeSystem(0.0f, 11);
        m_Sub = &MakeSystem(0.0f, 22);
        SubModule& sub = m_Parent->GetSubModule();
        sub.enabled = true;
        sub.*reference = PPtr<ParticleSystem>(m_Sub);
        m_Parent->Play(true);
    }
    void SetBurst(ParticleSystem& system, float time, uint16_t count, float rate)
    {
        EmissionModule& emission = system.GetEmissionModule();
        emission.rate.scalar = rate;
        emission.rate.RebuildPolynomial();
        emission.m_BurstCount = 1;
        emission.time[0] = time;
        emission.cnt[0] = emission.cntmax[0] = count;
    }
    // Parent particles that die in the next step.
    void AddDying(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            AddParticle(*m_Parent, Vector3f(float(i), 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.001f);
    }
    // One frame of the parent alone, as the frame update runs it.
    void StepParent(float dt, bool useJobs)
    {
        m_Parent->GetState().useJobs = useJobs;
        m_Parent->deltaTime = dt;
        m_Parent->PrepareUpdate();
        m_Parent->Update(dt, false, false, 0);
    }

    ParticleSystem* m_Parent = nullptr;
    ParticleSystem* m_Sub = nullptr;
};

class SubEmitterTriggers : public SubEmitterWorld
{
};
} // namespace

TEST_F(SubEmitterTriggers, DeathTriggersEmitTheBurstsAtZeroAndNoRate)
{
    struct Case
    {
        float burstTime;
        float rate;
        size_t perDeath;
    };
    const Case cases[] = {{0.0f, 10.0f, 5}, {0.5f, 0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.burstTime);
        SetUpPair(&SubModule::subEmitterDeath);
        SetBurst(*m_Sub, c.burstTime, 5, c.rate);
        AddDying(3);
        Frame(0.02f);
        EXPECT_EQ(m_Parent->GetParticles().GetParticleCount(), 0u);
        EXPECT_EQ(m_Sub->GetParticles().GetParticleCount(), 3 * c.perDeath);
        EXPECT_EQ(m_Sub->IsPlaying(), c.perDeath > 0);
    }
}

TEST_F(SubEmitterTriggers, TheQueueHoldsAtMost1024RequestsAndDropsTheRest)
{
    SetUpPair(&SubModule::subEmitterDeath);
    SetBurst(*m_Sub, 0.0f, 1, 0.0f);
    m_Parent->GetInitialModule().maxNumParticles = 5000;
    AddDying(2000);
    StepParent(0.02f, true);
    EXPECT_EQ(m_Parent->GetParticles().GetParticleCount(), 0u);
    EXPECT_EQ(m_Parent->GetState().subEmitterRequests.size(), 1024u);
    m_Parent->FinishUpdate();
    EXPECT_EQ(m_Sub->GetParticles().GetParticleCount(), 1024u);
    EXPECT_TRUE(m_Parent->GetState().subEmitterRequests.empty());
}

TEST_F(SubEmitterTriggers, ASynchronousStepEmitsAtOnceIntoTheStagedParticles)
{
    SetUpPair(&SubModule::subEmitterDeath);
    SetBurst(*m_Sub, 0.0f, 2, 0.0f);
    AddDying(3);
    StepParent(0.02f, false);
    EXPECT_TRUE(m_Parent->GetState().subEmitterRequests.empty());
    ASSERT_EQ(m_Sub->GetStagingParticles().GetParticleCount(), 6u);
    // Each pair where its parent died: the positions the parent particles had.
    std::vector<float> xs;
    for (size_t i = 0; i < 6; ++i)
        xs.push_back(m_Sub->GetStagingParticles().position[i].x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f}));
}

TEST_F(SubEmitterTriggers, LoweringTheParticleLimitDropsParticlesWithoutDeathTriggers)
{
    SetUpPair(&SubModule::subEmitterDeath);
    SetBurst(*m_Sub, 0.0f, 1, 0.0f);
    for (int i = 0; i < 10; ++i)
        AddParticle(*m_Parent, Vector3f::zero, Vector3f::zero, 5.0f);
    m_Parent->GetState().useJobs = true;
    m_Parent->PrepareUpdate();
    m_Parent->GetInitialModule().maxNumParticles = 4;
    EXPECT_EQ(m_Parent->AddParticles(m_Parent->GetParticles(), 1), 4u);
    EXPECT_TRUE(m_Parent->GetState().subEmitterRequests.empty());
    m_Parent->FinishUpdate();
    EXPECT_EQ(m_Sub->GetParticles().GetParticleCount(), 0u);
}

namespace
{
class SubEmitterFlow : public SubEmitterWorld
{
protected:
    SubEmitterEmitRequest Request(const Vector3f& position, const Vector3f& velocity, float age)
    {
        SubEmitterEmitRequest request;
        request.position = position;
        request.velocity = velocity;
        request.kind = kSubEmitterDeath;
        request.count = 1;
        request.dt = 0.0001f;
        request.t = 0.0001f;
        request.age = age;
        return request;
    }
};
} // namespace

TEST_F(SubEmitterFlow, ARequestCatchesUpInWholeFixedSteps)
{
    ParticleSystem& sub = MakeSystem(0.0f, 5);
    sub.GetReadOnlyState().moveWithTransform = false;
    ASSERT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    sub.EmitFromRequest(Request(Vector3f::zero, Vector3f::zero, 0.05f), false);
    ASSERT_EQ(sub.GetParticles().GetParticleCount(), 1u);
    // Two steps of 0.02 s; the last 0.01 s is not simulated.
    EXPECT_FLOAT_EQ(sub.GetParticles().agePercent[0], 2.0f * 0.02f * 100.0f / 5.0f);
    EXPECT_NEAR(sub.GetParticles().position[0].z, 0.04f, 1e-6f);
}

TEST_F(SubEmitterFlow, TheEmissionLooksAlongTheParentVelocity)
{
    struct Case
    {
        Vector3f velocity;
        Vector3f direction;
    };
    const Case cases[] = {{Vector3f::zero, Vector3f(0.0f, 0.0f, 1.0f)},
                          {Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)},
                          {Vector3f(0.0f, -3.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)}};
    ParticleSystem& sub = MakeSystem(0.0f, 5);
    sub.GetReadOnlyState().moveWithTransform = false;
    for (const Case& c : cases)
    {
        sub.GetParticles().Resize(0);
        sub.EmitFromRequest(Request(Vector3f(1.0f, 2.0f, 3.0f), c.velocity, 0.0f), false);
        ASSERT_EQ(sub.GetParticles().GetParticleCount(), 1u);
        const Vector3f v = sub.GetParticles().velocity[0];
        EXPECT_NEAR(v.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(v.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(v.z, c.direction.z, 1e-6f);
        EXPECT_NEAR(sub.GetParticles().position[0].x, 1.0f, 1e-3f);
    }
}

TEST_F(SubEmitterFlow, ALocalSubEmitterPlacesInItsOwnSpace)
{
    ParticleSystem& sub = MakeSystem(0.0f, 5);
    TransformOf(sub.GetGameObject()).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    sub.ComputeEmitterSpace();
    sub.EmitFromRequest(Request(Vector3f(12.0f, 1.0f, 0.0f), Vector3f::zero, 0.0f), false);
    ASSERT_EQ(sub.GetParticles().GetParticleCount(), 1u);
    EXPECT_NEAR(sub.GetParticles().position[0].x, 2.0f, 1e-5f);
    EXPECT_NEAR(sub.GetParticles().position[0].y, 1.0f, 1e-5f);
}

TEST_F(SubEmitterFlow, AnIdleSubEmitterPlaysWhileItsParticlesLive)
{
    SetUpPair(&SubModule::subEmitterDeath);
    SetBurst(*m_Sub, 0.0f, 2, 0.0f);
    m_Sub->GetInitialModule().startLifetime.scalar = 0.1f;
    m_Sub->GetInitialModule().startLifetime.RebuildPolynomial();
    EXPECT_FALSE(m_Sub->IsPlaying());
    AddDying(1);
    Frame(0.02f);
    EXPECT_TRUE(m_Sub->IsPlaying());
    EXPECT_TRUE(m_Sub->GetState().stopEmitting);
    EXPECT_GE(m_Sub->GetManagerIndex(), 0);
    EXPECT_EQ(m_Sub->GetParticles().GetParticleCount(), 2u);
    for (int frame = 0; frame < 10 && m_Sub->IsPlaying(); ++frame)
        Frame(0.02f);
    EXPECT_FALSE(m_Sub->IsPlaying());
    EXPECT_EQ(m_Sub->GetManagerIndex(), -1);
    EXPECT_EQ(m_Sub->GetParticles().GetParticleCount(), 0u);
}

TEST_F(SubEmitterFlow, ASubEmitterCycleEndsAtTheQueue)
{
    // Each is the other's birth sub-emitter, at a high rate: without an end, a synchronous step
    // would emit back and forth for ever.
    ParticleSystem& a = MakeSystem(0.0f, 1);
    ParticleSystem& b = MakeSystem(0.0f, 2);
    for (ParticleSystem* system : {&a, &b})
    {
        SetBurst(*system, 0.0f, 0, 1000.0f);
        system->GetEmissionModule().m_BurstCount = 0;
        system->GetSubModule().enabled = true;
    }
    a.GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(&b);
    b.GetSubModule().subEmitterBirth = PPtr<ParticleSystem>(&a);
    for (bool useJobs : {false, true})
    {
        SCOPED_TRACE(useJobs);
        for (ParticleSystem* system : {&a, &b})
        {
            system->GetParticles().Resize(0);
            system->GetStagingParticles().Resize(0);
            system->GetState().useJobs = useJobs;
            system->deltaTime = 0.02f;
            system->PrepareUpdate();
        }
        AddParticle(a, Vector3f::zero, Vector3f::zero, 5.0f);
        a.GetState().playing = true;
        a.Update(0.02f, false, false, 0);
        a.FinishUpdate();
        b.FinishUpdate();
        const size_t emitted = a.GetParticles().GetParticleCount() + a.GetStagingParticles().GetParticleCount() +
                               b.GetParticles().GetParticleCount() + b.GetStagingParticles().GetParticleCount();
        EXPECT_GT(emitted, 1u);
        EXPECT_LT(emitted, 1000u);
    }
}

namespace
{
class SubModuleLists : public SubEmitterWorld
{
};
} // namespace

TEST_F(SubModuleLists, MissingDestroyedAndOwnReferencesAreLeftOut)
{
    ParticleSystem& parent = MakeSystem(0.0f, 1);
    ParticleSystem& second = MakeSystem(0.0f, 2);
    ParticleSystem& gone = MakeSystem(0.0f, 3);
    SubModule& module = parent.GetSubModule();
    module.enabled = true;
    module.subEmitterBirth1 = PPtr<ParticleSystem>(&second);
    module.subEmitterDeath = PPtr<ParticleSystem>(&gone);
    module.subEmitterDeath1 = PPtr<ParticleSystem>(&parent);
    DestroyObjectWithChecks(&gone.GetGameObject(), true);

    EXPECT_EQ(parent.BuildSubEmitterStates(), 1u);
    const ParticleSystemState& st = parent.GetState();
    ASSERT_EQ(st.subEmitters[kSubEmitterBirth].size(), 1u);
    EXPECT_EQ(st.subEmitters[kSubEmitterBirth][0].system, &second);
    EXPECT_TRUE(st.subEmitters[kSubEmitterCollision].empty());
    EXPECT_TRUE(st.subEmitters[kSubEmitterDeath].empty());
    EXPECT_EQ(module.GetSubEmitterCount(kSubEmitterBirth, parent), 1);
    EXPECT_EQ(module.GetSubEmitterCount(kSubEmitterDeath, parent), 0);
    EXPECT_EQ(module.GetSubEmitterCount(7, parent), 0);
    // The listed sub-emitter is driven: it never emits on its own.
    EXPECT_TRUE(second.GetState().isSubEmitter);
    EXPECT_TRUE(second.GetState().stopEmitting);
}

TEST_F(SubModuleLists, ABirthSubEmitterEmitsWithinItsWindowOfTheParticleAge)
{
    struct Case
    {
        bool looping;
        float from, to; // the ages that emit
    };
    const Case cases[] = {{false, 1.0f, 3.0f}, {true, 1.0f, 5.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.looping);
        SetUpPair(&SubModule::subEmitterBirth);
        ParticleSystemReadOnlyState& subRs = m_Sub->GetReadOnlyState();
        subRs.looping = c.looping;
        subRs.lengthInSec = 2.0f;
        subRs.startDelay.scalar = 1.0f;
        subRs.startDelay.RebuildPolynomial();
        SetBurst(*m_Sub, 0.0f, 0, 10.0f);
        m_Sub->GetEmissionModule().m_BurstCount = 0;
        m_Sub->GetInitialModule().startLifetime.scalar = 100.0f;
        m_Sub->GetInitialModule().startLifetime.RebuildPolynomial();
        AddParticle(*m_Parent, Vector3f::zero, Vector3f::zero, 5.0f);
        float age = 0.0f;
        size_t before = 0;
        for (int frame = 0; frame < 60; ++frame)
        {
            Frame(0.1f);
            age += Delta();
            const size_t now = m_Sub->GetParticles().GetParticleCount();
            // Outside the window, give or take the frame that crosses its ends.
            const bool outside = age < c.from - 0.1f || age > c.to + 0.2f;
            EXPECT_TRUE(!outside || now == before) << "at age " << age;
            before = now;
        }
        EXPECT_NEAR(double(before), 10.0 * (c.to - c.from), 1.0);
    }
}
