#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "tools/serialized_file_writer/SampleParticles.h"

using particle_tests::ParticleWorld;

namespace
{
constexpr int kSystems = sample_particles::kSampleSystemCount;

// The writer's three sample systems in one file of the given byte order.
std::vector<UInt8> SampleFile(bool bigEndian)
{
    SerializedFileWriter writer(kCurrentSerializeVersion, bigEndian);
    for (int k = 0; k < kSystems; ++k)
    {
        sample_particles::StoredParticleSystem stored = sample_particles::SampleParticleSystem(k);
        EXPECT_TRUE(sample_particles::AddInByteOrder(writer, bigEndian, k + 1, sample_particles::kParticleSystemClassID,
                                                     stored, "ParticleSystem"));
    }
    return writer.Write();
}

// Every field of sample system k as the first form stored it, converted where the forms differ.
void ExpectSampleSystem(ParticleSystem& system, int k)
{
    const sample_particles::StoredParticleSystem stored = sample_particles::SampleParticleSystem(k);
    const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    EXPECT_EQ(rs.lengthInSec, stored.lengthInSec);
    EXPECT_EQ(rs.startDelay.minMaxState, CurveModeScalar);
    EXPECT_EQ(rs.startDelay.scalar, 2.5f);
    EXPECT_EQ(rs.speed, 1.5f);
    EXPECT_EQ(rs.randomSeed, stored.randomSeed);
    EXPECT_EQ(rs.playOnAwake, stored.playOnAwake);
    EXPECT_FALSE(rs.moveWithTransform);
    EXPECT_EQ(rs.scalingMode, 2);

    EXPECT_EQ(system.GetInitialModule().maxNumParticles, 200 + k);
    EXPECT_EQ(system.GetInitialModule().startSize.scalar, 0.5f);
    EXPECT_TRUE(system.GetInitialModule().rotation3D);
    EXPECT_TRUE(system.GetShapeModule().enabled);
    EXPECT_EQ(system.GetShapeModule().radius, 2.0f);
    // First-form cones started in random directions.
    EXPECT_TRUE(system.GetShapeModule().randomDirection);
    const EmissionModule& emission = system.GetEmissionModule();
    EXPECT_EQ(emission.m_BurstCount, 3);
    EXPECT_EQ(emission.cnt[2], 7);
    EXPECT_EQ(emission.cntmax[2], 7); // one count per burst before
    EXPECT_EQ(emission.time[1], 0.5f);
    EXPECT_EQ(system.GetSizeModule().curve.scalar, 3.0f);
    EXPECT_TRUE(system.GetRotationModule().separateAxes);
    EXPECT_EQ(system.GetColorModule().gradient.maxColor.g, 20);
    EXPECT_EQ(system.GetUVModule().tilesX, 4);
    EXPECT_TRUE(system.GetVelocityModule().inWorldSpace);
    EXPECT_TRUE(system.GetInheritVelocityModule().enabled);
    EXPECT_EQ(system.GetInheritVelocityModule().m_Curve.scalar, 0.5f);
    EXPECT_TRUE(system.GetForceModule().randomizePerFrame);
    EXPECT_EQ(system.GetExternalForcesModule().multiplier, 0.5f);
    EXPECT_EQ(system.GetClampVelocityModule().dampen, 0.5f);
    EXPECT_EQ(system.GetSizeBySpeedModule().range.y, 2.0f);
    EXPECT_EQ(system.GetRotationBySpeedModule().range.y, 4.0f);
    EXPECT_EQ(system.GetColorBySpeedModule().range.y, 8.0f);
    const CollisionModule& collision = system.GetCollisionModule();
    EXPECT_TRUE(collision.enabled);
    EXPECT_EQ(collision.type, 1);
    EXPECT_EQ(collision.quality, 1);
    EXPECT_EQ(collision.collidesWith.m_Bits, 0x0000FF00u);
    EXPECT_EQ(collision.dampen.scalar, 0.25f);
    EXPECT_EQ(collision.bounce.Evaluate(0.5f, 0.0f), 0.75f);
    EXPECT_EQ(collision.lifetimeLoss.scalar, 0.125f);
    EXPECT_FALSE(collision.interiorCollisions);
    EXPECT_TRUE(system.GetSubModule().enabled);
}
} // namespace

TEST_F(ParticleWorld, FirstFormFileLoadsAndAwakes)
{
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(SampleFile(bigEndian)), 0);
        for (int k = 0; k < kSystems; ++k)
        {
            GameObject& gameObject = MakeGameObject();
            ParticleSystem& system = AddSystem(gameObject);
            bool usedTypeTree = false;
            ASSERT_TRUE(file->ReadObject(k + 1, 0, false, nullptr, &usedTypeTree, system));
            EXPECT_TRUE(usedTypeTree);
            gameObject.Activate();

            // Only the systems that play on awake play.
            EXPECT_EQ(system.IsPlaying(), k != 2) << k;

            ExpectSampleSystem(system, k);
        }
    }
}

TEST_F(ParticleWorld, FirstFormSceneLoadsThroughThePersistentManagerAndAwakes)
{
    const particle_tests::ScopedPersistentManager persistent;
    const TempDirectory folder("ParticleScene");
    ASSERT_FALSE(folder.Path().empty());
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = folder / (bigEndian ? "big.assets" : "little.assets");
        SerializedFileWriter writer(kCurrentSerializeVersion, bigEndian);
        ASSERT_TRUE(sample_particles::AddSampleParticleScene(writer, bigEndian, 1));
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));

        const std::vector<int> instanceIDs = particle_tests::LoadAsScene(path, 3 * kSystems);
        ASSERT_FALSE(instanceIDs.empty());
        for (int k = 0; k < kSystems; ++k)
        {
            const auto loaded = [&](SInt64 pathID) { return PPtrToObject(instanceIDs[size_t(pathID - 1)]); };
            GameObject* gameObject = dynamic_cast<GameObject*>(loaded(sample_particles::SampleGameObjectPath(1, k)));
            ParticleSystem* system =
                dynamic_cast<ParticleSystem*>(loaded(sample_particles::SampleParticleSystemPath(1, k)));
            ASSERT_NE(gameObject, nullptr);
            ASSERT_NE(system, nullptr);
            m_GameObjects.push_back(gameObject->GetInstanceID());
            EXPECT_EQ(system->GetGameObjectPtr(), gameObject);
            EXPECT_EQ(std::string(gameObject->GetName()), "Particles " + std::to_string(k));
            EXPECT_TRUE(gameObject->IsActiveInHierarchy());
            EXPECT_EQ(TransformOf(*gameObject).GetLocalPosition().x, float(k));

            // Only the systems that play on awake play.
            EXPECT_EQ(system->IsPlaying(), k != 2) << k;
            EXPECT_EQ(system->GetManagerIndex() >= 0, k != 2) << k;
            ExpectSampleSystem(*system, k);
        }
        TearDown();
        GetPersistentManager().UnloadFile(path, false);
    }
}

TEST_F(ParticleWorld, ACutStoredFormIsReportedAndLoadsInRange)
{
    // A file without type trees whose object bytes end inside the initial module: the reads past
    // the end are refused and reported, and yield zeros that the clamps bring into range.
    SerializedFileWriter writer(kCurrentSerializeVersion, false);
    writer.SetWriteTypeTrees(false);
    // Current-layout bytes, as a file without type trees holds them.
    ParticleSystem& source = AddSystem(MakeGameObject());
    source.GetReadOnlyState().lengthInSec = 7.0f;
    TypeTree tree;
    GenerateTypeTree(source, "ParticleSystem", tree, 0);
    const std::vector<UInt8> written = WriteStoredForm(source);
    writer.AddType(sample_particles::kParticleSystemClassID, &tree);
    writer.AddObject(1, sample_particles::kParticleSystemClassID, written.data(), 60,
                     sample_particles::kParticleSystemClassID);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    ParticleSystem& system = AddSystem(MakeGameObject());
    LogCapture log;
    file->ReadObject(1, 0, false, nullptr, nullptr, system);
    EXPECT_EQ(log.Count("[Position out of bounds!]"), 1);
    const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    EXPECT_EQ(rs.lengthInSec, 7.0f);
    EXPECT_GE(rs.speed, 0.0f);
    EXPECT_GE(system.GetInitialModule().maxNumParticles, 0);
    EXPECT_EQ(system.GetEmissionModule().GetBurstCount() <= EmissionModule::kMaxBursts, true);
}

TEST_F(ParticleWorld, ACutStoredFormReadThroughItsTypeTreeIsReportedAndKeepsDefaults)
{
    // The first form of sample system 0 with its type tree, its bytes cut short: the fields read
    // hold what was stored, the rest keep their defaults, and one error names the object and the
    // field where the data ends.
    sample_particles::StoredParticleSystem stored = sample_particles::SampleParticleSystem(0);
    TypeTree tree;
    GenerateTypeTree(stored, "ParticleSystem", tree, 0);
    const dynamic_array<UInt8> written = WriteBinary(stored);
    struct Case
    {
        size_t kept;       // stored bytes left
        const char* field; // where the data ends
        bool lengthRead;
        bool initialRead;
    };
    const Case cases[] = {
        {0, "m_GameObject.m_FileID", false, false},
        {18, "startDelay", true, false}, // the reference, lengthInSec and half of startDelay
        {written.size() / 2, nullptr, true, true},
        {written.size() - 2, "SubModule.subEmitterDeath1.m_PathID", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kept);
        SerializedFileWriter writer(kCurrentSerializeVersion, false);
        writer.AddType(sample_particles::kParticleSystemClassID, &tree);
        writer.AddObject(1, sample_particles::kParticleSystemClassID, written.data(), c.kept,
                         sample_particles::kParticleSystemClassID);
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        ParticleSystem& system = AddSystem(MakeGameObject());
        LogCapture log;
        ASSERT_TRUE(file->ReadObject(1, 0, false, nullptr, nullptr, system));
        EXPECT_EQ(log.Count("The stored 'ParticleSystem' in "), 1);
        EXPECT_EQ(log.Count("is cut short inside its field '"), 1);
        if (c.field != nullptr)
        {
            EXPECT_EQ(log.Count(std::string("inside its field '") + c.field + "'"), 1);
        }

        const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
        EXPECT_EQ(rs.lengthInSec, c.lengthRead ? stored.lengthInSec : ParticleSystemReadOnlyState().lengthInSec);
        EXPECT_EQ(rs.speed, c.initialRead ? stored.speed : ParticleSystemReadOnlyState().speed);
        EXPECT_EQ(system.GetInitialModule().maxNumParticles, c.initialRead ? 200 : InitialModule().maxNumParticles);
        // The last field is the only one lost at the end.
        EXPECT_EQ(system.GetCollisionModule().enabled, c.kept == written.size() - 2);
    }
}
