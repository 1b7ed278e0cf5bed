#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "tools/serialized_file_writer/SampleParticles.h"

using particle_tests::ParticleWorld;

namespace
{
// Reads bytes stored under tree into the system, as the versioned read of a file does; big-endian
// bytes are swapped from the little-endian ones first.
size_t ReadUnderTree(ParticleSystem& system, const TypeTree& tree, std::vector<UInt8> bytes, bool bigEndian)
{
    if (bigEndian)
    {
        EXPECT_TRUE(SwapStoredBytes(tree, bytes));
    }
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(bigEndian ? UInt32(kTransferSwapBytes) : 0u);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    system.TransferTypeTreeRead(transfer);
    return transfer.EndReading();
}

// Every module on and a value off its default in each, so that a field lost anywhere shows.
void SetEveryModule(ParticleSystem& system)
{
    ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    rs.lengthInSec = 3.0f;
    rs.randomSeed = 77;
    rs.looping = false;
    rs.scalingMode = 0;
    system.GetInitialModule().maxNumParticles = 321;
    system.GetInitialModule().rotation3D = true;
    system.GetShapeModule().type = ShapeBox;
    system.GetShapeModule().randomDirection = true;
    system.GetEmissionModule().m_BurstCount = 2;
    system.GetEmissionModule().cntmax[1] = 40;
    system.GetSizeModule().curve.scalar = 2.0f;
    system.GetRotationModule().separateAxes = true;
    system.GetColorModule().gradient.minColor = ColorRGBA32(128, 64, 0, 255);
    system.GetUVModule().tilesX = 4;
    system.GetVelocityModule().inWorldSpace = true;
    system.GetInheritVelocityModule().m_Mode = 1;
    system.GetForceModule().randomizePerFrame = true;
    system.GetExternalForcesModule().multiplier = 2.5f;
    system.GetClampVelocityModule().separateAxis = true;
    system.GetClampVelocityModule().dampen = 0.25f;
    system.GetSizeBySpeedModule().range = Vector2f(1.0f, 5.0f);
    system.GetRotationBySpeedModule().range = Vector2f(2.0f, 6.0f);
    system.GetColorBySpeedModule().range = Vector2f(0.5f, 3.0f);
    system.GetCollisionModule().quality = 2;
    system.GetCollisionModule().collidesWith = BitField(0x0Fu);
    system.GetSubModule().subEmitterDeath1 = PPtr<ParticleSystem>(0);
    for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
             &system.GetShapeModule(), &system.GetEmissionModule(), &system.GetSizeModule(),
             &system.GetRotationModule(), &system.GetColorModule(), &system.GetUVModule(),
             &system.GetVelocityModule(), &system.GetInheritVelocityModule(), &system.GetForceModule(),
             &system.GetExternalForcesModule(), &system.GetClampVelocityModule(), &system.GetSizeBySpeedModule(),
             &system.GetRotationBySpeedModule(), &system.GetColorBySpeedModule(), &system.GetCollisionModule(),
             &system.GetSubModule()})
        module->enabled = true;
}

// The first stored form of a system: a float start delay, no scaling mode, and an initial module
// of version 1 that carries the inherited velocity.
struct FirstFormInitialModule
{
    bool enabled = true;
    int32_t maxNumParticles = 77;
    float inheritVelocity = 0.75f;

    static const char* GetTypeString() { return "InitialModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

struct FirstFormSystem
{
    PPtr<GameObject> gameObject;
    float lengthInSec = 0.0f; // below the shortest cycle
    float startDelay = 2.5f;
    float speed = -1.0f;
    uint32_t randomSeed = 9;
    bool looping = true, prewarm = false, playOnAwake = false, moveWithTransform = true;
    FirstFormInitialModule initial;

    static const char* GetTypeString() { return "ParticleSystem"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Transfer(initial, "InitialModule");
    }
};

std::vector<UInt8> StoredBytes(FirstFormSystem& stored)
{
    const dynamic_array<UInt8> written = WriteBinary(stored);
    return std::vector<UInt8>(written.begin(), written.end());
}
} // namespace

TEST_F(ParticleWorld, StoredFormIsByteIdenticalAfterARead)
{
    ParticleSystem& source = AddSystem(MakeGameObject());
    SetEveryModule(source);
    const std::vector<UInt8> first = WriteStoredForm(source);
    ParticleSystem& target = AddSystem(MakeGameObject());
    EXPECT_EQ(ReadStoredForm(target, first), first.size());
    EXPECT_EQ(WriteStoredForm(target), first);
    EXPECT_EQ(target.GetClampVelocityModule().dampen, 0.25f);
    EXPECT_TRUE(target.GetSubModule().enabled);
}

TEST_F(ParticleWorld, StoredFormUnderItsOwnTreeInBothByteOrders)
{
    ParticleSystem& source = AddSystem(MakeGameObject());
    SetEveryModule(source);
    TypeTree tree;
    GenerateTypeTree(source, "ParticleSystem", tree, 0);
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    for (const bool bigEndian : {false, true})
    {
        ParticleSystem& target = AddSystem(MakeGameObject());
        EXPECT_EQ(ReadUnderTree(target, tree, bytes, bigEndian), bytes.size()) << bigEndian;
        EXPECT_EQ(WriteStoredForm(target), bytes) << bigEndian;
    }
}

TEST_F(ParticleWorld, MainSettingsAreClampedOnRead)
{
    struct Case
    {
        float lengthInSec, speed, startDelay;
        float lengthRead, speedRead, startDelayRead;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.1f, 1.0f, 0.0f},
        {200000.0f, -1.0f, -3.0f, 100000.0f, 0.0f, 0.0f},
        {7.0f, 2.0f, 1.5f, 7.0f, 2.0f, 1.5f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& source = AddSystem(MakeGameObject());
        source.GetReadOnlyState().lengthInSec = c.lengthInSec;
        source.GetReadOnlyState().speed = c.speed;
        source.GetReadOnlyState().startDelay.scalar = c.startDelay;
        ParticleSystem& target = AddSystem(MakeGameObject());
        ReadStoredForm(target, WriteStoredForm(source));
        const ParticleSystemReadOnlyState& rs = target.GetReadOnlyState();
        EXPECT_EQ(rs.lengthInSec, c.lengthRead) << c.lengthInSec;
        EXPECT_EQ(rs.speed, c.speedRead) << c.speed;
        EXPECT_EQ(rs.startDelay.scalar, c.startDelayRead) << c.startDelay;
    }
}

TEST_F(ParticleWorld, SpeedRangesKeepTheirWidthOnRead)
{
    ParticleSystem& source = AddSystem(MakeGameObject());
    source.GetSizeBySpeedModule().range = Vector2f(4.0f, 4.0f);
    source.GetColorBySpeedModule().range = Vector2f(5.0f, 1.0f);
    source.GetRotationBySpeedModule().range = Vector2f(3.0f, 3.0f);
    ParticleSystem& target = AddSystem(MakeGameObject());
    ReadStoredForm(target, WriteStoredForm(source));
    EXPECT_FLOAT_EQ(target.GetSizeBySpeedModule().range.x, 3.999f);
    EXPECT_FLOAT_EQ(target.GetColorBySpeedModule().range.x, 0.999f);
    EXPECT_FLOAT_EQ(target.GetRotationBySpeedModule().range.y, 3.001f);
}

TEST_F(ParticleWorld, FirstFormConvertsInEitherByteOrder)
{
    FirstFormSystem stored;
    TypeTree tree;
    GenerateTypeTree(stored, "ParticleSystem", tree, 0);
    const std::vector<UInt8> bytes = StoredBytes(stored);
    for (const bool bigEndian : {false, true})
    {
        ParticleSystem& system = AddSystem(MakeGameObject());
        EXPECT_EQ(ReadUnderTree(system, tree, bytes, bigEndian), bytes.size()) << bigEndian;
        const ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
        EXPECT_EQ(rs.startDelay.minMaxState, CurveModeScalar);
        EXPECT_EQ(rs.startDelay.scalar, 2.5f);
        EXPECT_EQ(rs.startDelay.Evaluate(0.3f, 0.0f), 2.5f);
        EXPECT_EQ(rs.scalingMode, 2);
        EXPECT_EQ(rs.lengthInSec, 0.1f);
        EXPECT_EQ(rs.speed, 0.0f);
        EXPECT_EQ(rs.randomSeed, 9u);
        EXPECT_TRUE(system.GetState().transformNeedsUpdate);
        EXPECT_TRUE(system.GetState().invalidateProcedural);

        EXPECT_EQ(system.GetInitialModule().maxNumParticles, 77);
        const InheritVelocityModule& inherit = system.GetInheritVelocityModule();
        EXPECT_TRUE(inherit.enabled);
        EXPECT_EQ(inherit.m_Curve.minMaxState, CurveModeScalar);
        EXPECT_EQ(inherit.m_Curve.Evaluate(0.5f, 0.0f), 0.75f);
        // Modules the stored form lacks keep their defaults.
        EXPECT_EQ(system.GetShapeModule().type, ShapeCone);
        EXPECT_TRUE(system.GetEmissionModule().enabled);
        EXPECT_FALSE(system.GetCollisionModule().enabled);
        EXPECT_EQ(system.GetClampVelocityModule().dampen, 1.0f);
    }
}

TEST_F(ParticleWorld, FirstFormWithoutInheritedVelocityLeavesTheModuleOff)
{
    FirstFormSystem stored;
    stored.initial.inheritVelocity = 0.0f;
    TypeTree tree;
    GenerateTypeTree(stored, "ParticleSystem", tree, 0);
    ParticleSystem& system = AddSystem(MakeGameObject());
    ReadUnderTree(system, tree, StoredBytes(stored), false);
    EXPECT_FALSE(system.GetInheritVelocityModule().enabled);
}

TEST_F(ParticleWorld, BirthModulesAreClampedAfterARead)
{
    ParticleSystem& source = AddSystem(MakeGameObject());
    ShapeModule& shape = source.GetShapeModule();
    shape.type = 20;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.arc = 400.0f;
    InitialModule& initial = source.GetInitialModule();
    initial.startLifetime.scalar = 0.01f;
    initial.startSize.scalar = -1.0f;
    initial.randomizeRotationDirection = 3.0f;
    initial.maxNumParticles = -4;
    EmissionModule& emission = source.GetEmissionModule();
    emission.rate.scalar = -2.0f;
    emission.m_BurstCount = 1;
    emission.time[0] = -1.0f;
    emission.cnt[0] = 12;
    emission.cntmax[0] = 5;
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    TypeTree tree;
    GenerateTypeTree(source, "ParticleSystem", tree, 0);
    // The plain read and the versioned read both clamp.
    for (const bool versioned : {false, true})
    {
        SCOPED_TRACE(versioned ? "versioned" : "plain");
        ParticleSystem& target = AddSystem(MakeGameObject());
        if (versioned)
            ReadUnderTree(target, tree, bytes, false);
        else
            ReadStoredForm(target, bytes);
        EXPECT_EQ(target.GetShapeModule().type, 14);
        EXPECT_EQ(target.GetShapeModule().angle, 90.0f);
        EXPECT_EQ(target.GetShapeModule().radius, 0.01f);
        EXPECT_EQ(target.GetShapeModule().arc, 360.0f);
        EXPECT_EQ(target.GetInitialModule().startLifetime.scalar, 0.05f);
        EXPECT_EQ(target.GetInitialModule().startLifetime.Evaluate(0.5f, 0.5f), 0.05f);
        EXPECT_EQ(target.GetInitialModule().startSize.scalar, 0.0f);
        EXPECT_EQ(target.GetInitialModule().randomizeRotationDirection, 1.0f);
        EXPECT_EQ(target.GetInitialModule().maxNumParticles, 0);
        EXPECT_EQ(target.GetEmissionModule().rate.scalar, 0.0f);
        EXPECT_EQ(target.GetEmissionModule().time[0], 0.0f);
        EXPECT_EQ(target.GetEmissionModule().cntmax[0], 12);
    }
}

TEST_F(ParticleWorld, SheetModuleIsClampedAfterARead)
{
    ParticleSystem& source = AddSystem(MakeGameObject());
    UVModule& uv = source.GetUVModule();
    uv.enabled = true;
    uv.tilesX = 0;
    uv.tilesY = 4;
    uv.rowIndex = 7;
    uv.cycles = 0.0f;
    uv.animationType = 3;
    uv.frameOverTime.scalar = 2.0f;
    ParticleSystem& target = AddSystem(MakeGameObject());
    ReadStoredForm(target, WriteStoredForm(source));
    const UVModule& read = target.GetUVModule();
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.tilesX, 1);
    EXPECT_EQ(read.tilesY, 4);
    EXPECT_EQ(read.rowIndex, 3);
    EXPECT_EQ(read.cycles, 1.0f);
    EXPECT_EQ(read.animationType, 1);
    EXPECT_EQ(read.frameOverTime.scalar, 1.0f);
    int x = 0, y = 0;
    target.GetUVTiles(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
}

TEST_F(ParticleWorld, FirstFormBirthModulesAreConvertedThenClamped)
{
    sample_particles::StoredParticleSystem stored = sample_particles::SampleParticleSystem(0);
    stored.shape.current.type = ShapeCone;
    stored.shape.current.angle = 120.0f;
    stored.shape.current.radius = 0.0f;
    stored.initial.current.startLifetime.scalar = 0.0f;
    stored.emission.times[1] = -2.0f;
    TypeTree tree;
    GenerateTypeTree(stored, "ParticleSystem", tree, 0);
    const dynamic_array<UInt8> written = WriteBinary(stored);
    ParticleSystem& system = AddSystem(MakeGameObject());
    ReadUnderTree(system, tree, std::vector<UInt8>(written.begin(), written.end()), false);
    const ShapeModule& shape = system.GetShapeModule();
    EXPECT_TRUE(shape.randomDirection); // cones of the first form
    EXPECT_EQ(shape.angle, 90.0f);
    EXPECT_EQ(shape.radius, 0.01f);
    EXPECT_EQ(system.GetInitialModule().startLifetime.scalar, 0.05f);
    const EmissionModule& emission = system.GetEmissionModule();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(emission.cnt[i], stored.emission.counts[i]);
        EXPECT_EQ(emission.cntmax[i], stored.emission.counts[i]);
    }
    EXPECT_EQ(emission.time[1], 0.0f);
    EXPECT_EQ(emission.time[2], stored.emission.times[2]);
}
