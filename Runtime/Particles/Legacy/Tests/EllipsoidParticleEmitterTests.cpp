#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/Tests/LegacyParticleTestSupport.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"

using legacy_particle_tests::LegacyWorld;

namespace
{
class EllipsoidEmitter : public LegacyWorld
{
protected:
    EllipsoidParticleEmitter& Add(Tovra::GameObject& gameObject)
    {
        auto* emitter = static_cast<EllipsoidParticleEmitter*>(
            Object::Produce(EllipsoidParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        emitter->Reset();
        gameObject.AddComponentInternal(emitter);
        return *emitter;
    }
};

// Where a world point lies in the emitter's ellipsoid: 1 on its surface.
float EllipsoidRadius(const Vector3f& point, const Vector3f& centre, const Quaternionf& turn, const Vector3f& axes)
{
    const Vector3f local = RotateVectorByQuat(Inverse(turn), point - centre);
    const Vector3f half = axes * 0.5f;
    return std::sqrt(local.x * local.x / (half.x * half.x) + local.y * local.y / (half.y * half.y) +
                     local.z * local.z / (half.z * half.z));
}
} // namespace

// Every new particle starts in the shell between the minimum range and the ellipsoid around the
// emitter (turned with it in world space), with size, energy and spin from their ranges and the
// random velocity within its box about the offset.
TEST_F(EllipsoidEmitter, NewParticlesStartInTheShellWithTheirRangesValues)
{
    struct Case
    {
        const char* what;
        bool worldSpace;
    };
    for (const Case& c : {Case{"world space", true}, Case{"local space", false}})
    {
        SCOPED_TRACE(c.what);
        Tovra::GameObject& go = MakeGameObject(Vector3f(2, 3, 4));
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f);
        TransformOf(go).SetRotation(turn);
        EllipsoidParticleEmitter& emitter = Add(go);
        emitter.m_UseWorldSpace = c.worldSpace;
        emitter.m_Ellipsoid = Vector3f(2, 4, 6);
        emitter.m_MinEmitterRange = 0.5f;
        emitter.m_MinSize = 0.2f, emitter.m_MaxSize = 0.6f;
        emitter.m_MinEnergy = 1.0f, emitter.m_MaxEnergy = 2.0f;
        emitter.m_RndVelocity = Vector3f(1, 0, 0);
        emitter.m_LocalVelocity = Vector3f(0, 0, 3);
        emitter.m_AngularVelocity = 10.0f, emitter.m_RndAngularVelocity = 5.0f;
        emitter.m_RndRotation = true;
        emitter.ResetPositions();
        emitter.EmitParticles(40, 0.0f);
        ASSERT_EQ(emitter.GetParticleCount(), 40);
        const Vector3f centre = c.worldSpace ? Vector3f(2, 3, 4) : Vector3f::zero;
        const Quaternionf frame = c.worldSpace ? turn : Quaternionf();
        // The offset: the local velocity, turned with the emitter in world space.
        const Vector3f offset = RotateVectorByQuat(frame, Vector3f(0, 0, 3));
        for (const Particle& p : emitter.GetParticles())
        {
            const float r = EllipsoidRadius(p.position, centre, frame, emitter.m_Ellipsoid);
            EXPECT_GE(r, 0.5f - 1e-4f);
            EXPECT_LE(r, 1.0f + 1e-4f);
            EXPECT_GE(p.size, 0.2f);
            EXPECT_LE(p.size, 0.6f);
            EXPECT_GE(p.energy, 1.0f);
            EXPECT_LE(p.energy, 2.0f);
            EXPECT_EQ(p.startEnergy, p.energy);
            EXPECT_GE(p.angularVelocity, 5.0f);
            EXPECT_LE(p.angularVelocity, 15.0f);
            EXPECT_GE(p.rotation, 0.0f);
            EXPECT_LT(p.rotation, 360.0f);
            // Along the emitter's x the random part, nothing across it.
            const Vector3f spread = RotateVectorByQuat(Inverse(frame), p.velocity - offset);
            EXPECT_LE(std::fabs(spread.x), 1.0f + 1e-5f);
            EXPECT_NEAR(spread.y, 0.0f, 1e-5f);
            EXPECT_NEAR(spread.z, 0.0f, 1e-5f);
        }
    }
}

TEST_F(EllipsoidEmitter, StoredRangesClampAndValuesThatAreNoNumbersRefuseTheForm)
{
    struct Case
    {
        const char* what;
        float minSize, minEnergy, minEmitterRange;
        float size, energy, range;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"in range", 0.3f, 2.0f, 0.25f, 0.3f, 2.0f, 0.25f, nullptr},
        {"negative size and energy", -1.0f, -2.0f, 0.25f, 0.0f, 0.0f, 0.25f, "is out of range"},
        {"a range past 1", 0.3f, 2.0f, 1.5f, 0.3f, 2.0f, 1.0f, "is out of range"},
        {"a size that is no number", nan, 2.0f, 0.25f, 0.1f, 3.0f, 0.0f, "The stored EllipsoidParticleEmitter is damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written unclamped, as a file may hold it.
        EllipsoidParticleEmitter source(kMemBaseObject);
        source.m_MinSize = c.minSize, source.m_MinEnergy = c.minEnergy, source.m_MinEmitterRange = c.minEmitterRange;
        EllipsoidParticleEmitter loaded(kMemBaseObject);
        LogCapture log;
        const std::vector<UInt8> bytes = WriteStoredForm(source);
        EXPECT_EQ(ReadStoredForm(loaded, bytes), bytes.size());
        EXPECT_EQ(loaded.m_MinSize, c.size);
        EXPECT_EQ(loaded.m_MinEnergy, c.energy);
        EXPECT_EQ(loaded.m_MinEmitterRange, c.range);
        if (c.message != nullptr)
            EXPECT_GE(log.Count(c.message), 1);
        else
            EXPECT_EQ(log.Count("EllipsoidParticleEmitter"), 0);
    }
}

namespace
{
// A renderer of the particle renderer's class, which the engine does not register.
class MarkedRenderer : public Renderer
{
public:
    explicit MarkedRenderer(MemoryLabel label) : Renderer(label, 1) {}
    int GetClassID() const override { return ParticleEmitter::kParticleRendererClassID; }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
};
} // namespace

// Loaded emitting, an emitter joins the updated emitters; each update marks its particle renderer
// for the renderers' pass.
TEST_F(EllipsoidEmitter, ALoadedEmitterUpdatesAndMarksItsParticleRenderer)
{
    // The record, and the derivation table built again with it.
    if (Object::FindClassRecord(ParticleEmitter::kParticleRendererClassID) == nullptr)
    {
        Object::InsertClassRecord(ParticleEmitter::kParticleRendererClassID, Renderer::kClassID, "ParticleRenderer", 0,
                                  nullptr, false);
        RegisterAllClasses();
    }
    ASSERT_TRUE(Object::IsDerivedFrom(ParticleEmitter::kParticleRendererClassID, Renderer::kClassID));
    Tovra::GameObject& go = MakeGameObject();
    EllipsoidParticleEmitter& emitter = Add(go);
    auto* renderer = NewObjectWithLabel<MarkedRenderer>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(renderer);
    go.AddComponentInternal(renderer);
    emitter.m_MinEmission = emitter.m_MaxEmission = 10.0f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 1.0f;
    // The emitter's own stored form with its emit flag set, after the game object reference and
    // the enabled byte.
    std::vector<UInt8> bytes = WriteStoredForm(emitter);
    ASSERT_EQ(bytes[13], 0);
    bytes[13] = 1;
    ReadStoredForm(emitter, bytes);
    ASSERT_TRUE(emitter.GetEmit());
    EXPECT_FALSE(emitter.IsListed());
    emitter.AwakeAfterLoad(0);
    EXPECT_TRUE(emitter.IsListed());
    renderer->SetPendingUpdate(false);
    emitter.Update(0.25f);
    EXPECT_TRUE(renderer->IsPendingUpdate());
    renderer->SetPendingUpdate(false);
    go.GetComponentContainerInternal().pop_back();
    Object::DeleteObjectNow(renderer);
}
