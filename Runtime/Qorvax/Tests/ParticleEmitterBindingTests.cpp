// The ParticleEmitter class scripts use, over an engine emitter of a kind of the test's own (no
// kind is registered).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ParticleEmitter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace bridge_tests;
namespace te = TovraEngine;

namespace
{
std::string RaisedEmitterError(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

// Spawns resting particles that live a second.
class ScriptEmitterKind : public ::ParticleEmitter
{
public:
    explicit ScriptEmitterKind(MemoryLabel label) : ::ParticleEmitter(label) {}
    void InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f&,
                                int firstNew) override
    {
        for (size_t i = static_cast<size_t>(firstNew); i < particles.size(); ++i)
        {
            particles[i].velocity = velocityOffset;
            particles[i].energy = particles[i].startEnergy = 1.0f;
        }
    }
};

class ParticleEmitterBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        Tovra::GameObject::InitializeClass();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        m_Object = static_cast<Tovra::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        m_Object->Reset();
        auto* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->Reset();
        m_Object->AddComponentInternal(transform);
        m_Emitter = NewObjectWithLabel<ScriptEmitterKind>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Emitter);
        m_Object->AddComponentInternal(m_Emitter);
        m_Object->Activate();
    }
    void TearDown() override
    {
        if (m_Emitter != nullptr)
            DestroyEmitter();
        Component* transform = &m_Object->GetComponentAtIndex(0);
        m_Object->GetComponentContainerInternal().pop_back();
        Object::DeleteObjectNow(transform);
        Object::DeleteObjectNow(m_Object);
        m_Manager.reset();
    }
    void DestroyEmitter()
    {
        m_Object->GetComponentContainerInternal().pop_back();
        Object::DeleteObjectNow(m_Emitter);
        m_Emitter = nullptr;
    }
    te::ParticleEmitter* Managed() { return reinterpret_cast<te::ParticleEmitter*>(GetOrCreateScriptingWrapper(m_Emitter)); }

    std::unique_ptr<ReadyManager> m_Manager;
    Tovra::GameObject* m_Object = nullptr;
    ScriptEmitterKind* m_Emitter = nullptr;
};
} // namespace

TEST_F(ParticleEmitterBindings, EmitEmitsTheTruncatedDrawOfTheEmissionRange)
{
    m_Emitter->m_MinEmission = 2.0f;
    m_Emitter->m_MaxEmission = 4.0f;
    te::ParticleEmitter* emitter = Managed();
    EXPECT_EQ(emitter->get_minEmission(), 2.0f);
    EXPECT_EQ(emitter->get_maxEmission(), 4.0f);

    XorShift128 draws = GetScriptingRand();
    const float drawn = draws.Range(2.0f, 4.0f);
    emitter->Emit();
    EXPECT_EQ(emitter->get_particleCount(), static_cast<int>(drawn));

    // 3.9 of each end draws 3.9 whatever the generator gives.
    m_Emitter->m_MinEmission = m_Emitter->m_MaxEmission = 3.9f;
    emitter->ClearParticles();
    emitter->Emit();
    EXPECT_EQ(emitter->get_particleCount(), 3);

    // Toward zero: -1.5 is -1, and a negative count emits nothing.
    m_Emitter->m_MinEmission = m_Emitter->m_MaxEmission = -1.5f;
    emitter->Emit();
    EXPECT_EQ(emitter->get_particleCount(), 3);
}

TEST_F(ParticleEmitterBindings, EmitAndClearListTheEmitterAndCountFollowsTheParticles)
{
    te::ParticleEmitter* emitter = Managed();
    emitter->set_emit(true);
    EXPECT_TRUE(m_Emitter->GetEmit());
    EXPECT_TRUE(m_Emitter->IsListed());
    m_Emitter->EmitParticles(7, 0.0f);
    EXPECT_EQ(emitter->get_particleCount(), 7);
    emitter->ClearParticles();
    EXPECT_EQ(emitter->get_particleCount(), 0);
    emitter->set_emit(false);
    EXPECT_FALSE(m_Emitter->GetEmit());
}

TEST_F(ParticleEmitterBindings, ADestroyedEmitterRaisesTheNullReference)
{
    te::ParticleEmitter* emitter = Managed();
    DestroyEmitter();
    const std::string nullReference = "System.NullReferenceException";
    EXPECT_EQ(RaisedEmitterError([&] { emitter->set_emit(true); }), nullReference);
    EXPECT_EQ(RaisedEmitterError([&] { emitter->get_minEmission(); }), nullReference);
    EXPECT_EQ(RaisedEmitterError([&] { emitter->get_maxEmission(); }), nullReference);
    EXPECT_EQ(RaisedEmitterError([&] { emitter->get_particleCount(); }), nullReference);
    EXPECT_EQ(RaisedEmitterError([&] { emitter->ClearParticles(); }), nullReference);
    EXPECT_EQ(RaisedEmitterError([&] { emitter->Emit(); }), nullReference);
}
