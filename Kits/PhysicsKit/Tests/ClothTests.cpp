#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physkit_test;

namespace
{
struct Sheet
{
    std::vector<PxClothParticle> particles;
    std::vector<PxU16> triangles;
};

// A grid of nx by nz particles spaced `side` apart in the y = 0 plane, two triangles per cell.
Sheet MakeSheet(int nx, int nz, PxReal side)
{
    Sheet sheet;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
            sheet.particles.push_back({PxVec3(x * side, 0, z * side), 1.0f});
    for (int z = 0; z + 1 < nz; ++z)
    {
        for (int x = 0; x + 1 < nx; ++x)
        {
            const PxU16 a = PxU16(z * nx + x), b = PxU16(a + 1), c = PxU16(a + nx), d = PxU16(c + 1);
            sheet.triangles.insert(sheet.triangles.end(), {a, b, d, a, d, c});
        }
    }
    return sheet;
}

PxClothMeshDesc Describe(const Sheet& sheet)
{
    PxClothMeshDesc desc;
    desc.points = {sheet.particles.data(), sizeof(PxClothParticle), PxU32(sheet.particles.size())};
    desc.invMasses = {&sheet.particles[0].invWeight, sizeof(PxClothParticle), PxU32(sheet.particles.size())};
    desc.triangles = {sheet.triangles.data(), 3 * sizeof(PxU16), PxU32(sheet.triangles.size() / 3)};
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    return desc;
}

class ClothWorld : public KitWorld
{
public:
    using KitWorld::KitWorld;
    PxCloth* makeCloth(const Sheet& sheet, const PxVec3& gravityDirection = PxVec3(0, -1, 0), bool geodesic = true)
    {
        fabric = PxClothFabricCreate(*physics, Describe(sheet), gravityDirection, geodesic);
        if (fabric == nullptr)
            return nullptr;
        PxCloth* cloth = physics->createCloth(PxTransform(), *fabric, sheet.particles.data(), 0);
        scene->addActor(*cloth);
        return cloth;
    }
    static PxVec3 particle(PxCloth& cloth, PxU32 index)
    {
        PxClothParticleData* data = cloth.lockParticleData();
        const PxVec3 position = data->particles[index].pos;
        data->unlock();
        return position;
    }
    PxClothFabric* fabric = nullptr;
};

PxU32 CountPhase(const PxClothFabric& fabric, PxClothFabricPhaseType::Enum type)
{
    for (PxU32 phase = 0; phase < fabric.getNbPhases(); ++phase)
        if (fabric.getPhaseType(phase) == type)
            return PxU32(fabric.getPhaseConstraints(phase).size());
    return 0;
}
} // namespace

// A 3 x 2 grid of cells twice as wide as tall, hanging in the x-y plane: the upright edges hold it
// up, the rows and the shallow diagonals run across, and each pair of triangles on an edge gets
// one bending link between its unshared corners.
TEST(PhysicsKitCloth, FabricSortsEdgesIntoPhasesByGravity)
{
    ClothWorld world;
    Sheet sheet = MakeSheet(4, 3, 1.0f);
    for (PxClothParticle& p : sheet.particles)
        p.pos = PxVec3(p.pos.x, p.pos.z * 0.5f, 0);
    PxClothFabric* fabric = PxClothFabricCreate(*world.physics, Describe(sheet), PxVec3(0, -9.81f, 0));
    ASSERT_NE(fabric, nullptr);
    EXPECT_EQ(fabric->getNbParticles(), 12u);
    EXPECT_EQ(fabric->getNbPhases(), 3u);
    EXPECT_EQ(fabric->getPhaseType(0), PxClothFabricPhaseType::eVERTICAL);
    EXPECT_EQ(CountPhase(*fabric, PxClothFabricPhaseType::eVERTICAL), 8u);
    // 9 row edges and 6 diagonals.
    EXPECT_EQ(CountPhase(*fabric, PxClothFabricPhaseType::eHORIZONTAL), 15u);
    // Interior edges: 6 diagonals, 4 inner uprights, 3 inner rows.
    EXPECT_EQ(CountPhase(*fabric, PxClothFabricPhaseType::eBENDING), 13u);
    for (PxU32 phase = 0; phase < fabric->getNbPhases(); ++phase)
        for (const PxClothFabric::Constraint& c : fabric->getPhaseConstraints(phase))
            EXPECT_FLOAT_EQ(c.restLength, (sheet.particles[c.second].pos - sheet.particles[c.first].pos).magnitude());
    // Without a fixed particle there is nothing to tether to.
    EXPECT_EQ(fabric->getNbTethers(), 0u);
    fabric->release();
    EXPECT_EQ(world.physics->getNbClothFabrics(), 0u);
}

TEST(PhysicsKitCloth, FabricRefusesTrianglesNamingMissingPointsAndEmptyMeshes)
{
    ClothWorld world;
    Sheet sheet = MakeSheet(2, 2, 1.0f);
    sheet.triangles[4] = 4;
    EXPECT_EQ(PxClothFabricCreate(*world.physics, Describe(sheet), PxVec3(0, -1, 0)), nullptr);
    PxClothMeshDesc empty;
    EXPECT_EQ(PxClothFabricCreate(*world.physics, empty, PxVec3(0, -1, 0)), nullptr);
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 2);
    EXPECT_EQ(world.physics->getNbClothFabrics(), 0u);
}

// Two triangles bent round a corner: the far point's tether follows the edges (2 sqrt 2) when
// geodesic, runs straight (2) otherwise; the fixed point is its own anchor.
TEST(PhysicsKitCloth, TethersFollowTheEdgesOrRunStraight)
{
    Sheet sheet;
    sheet.particles = {{PxVec3(0, 0, 0), 0.0f}, {PxVec3(1, 1, 0), 1.0f}, {PxVec3(2, 0, 0), 1.0f}, {PxVec3(1, 2, 0), 1.0f}};
    sheet.triangles = {0, 1, 3, 1, 2, 3};
    for (const bool geodesic : {true, false})
    {
        ClothWorld world;
        PxClothFabric* fabric = PxClothFabricCreate(*world.physics, Describe(sheet), PxVec3(0, -1, 0), geodesic);
        ASSERT_NE(fabric, nullptr);
        const auto& tethers = fabric->getTethers();
        ASSERT_EQ(tethers.size(), 4u);
        EXPECT_EQ(fabric->getNbTethers(), 4u);
        for (const PxClothFabric::Tether& tether : tethers)
            EXPECT_EQ(tether.anchor, 0u);
        EXPECT_FLOAT_EQ(tethers[0].length, 0.0f);
        EXPECT_FLOAT_EQ(tethers[2].length, geodesic ? 2.0f * std::sqrt(2.0f) : 2.0f) << geodesic;
    }
}

// One iteration per step at 60 Hz: from rest a free particle moves by g h^2 (Verlet); without
// gravity it keeps still; with damping 1 a moving particle stops; a fixed one never moves.
TEST(PhysicsKitCloth, IntegrationFollowsGravityDampingAndInverseMass)
{
    const PxReal h = KitWorld::kStep;
    struct Case
    {
        const char* name;
        bool gravity;
        PxReal damping;
        PxReal startSpeed;
        PxReal invWeight;
        PxReal expectedY;
    };
    const Case cases[] = {
        {"falls", true, 0.0f, 0.0f, 1.0f, -9.81f * h * h},
        {"no gravity", false, 0.0f, 0.0f, 1.0f, 0.0f},
        {"keeps its speed", false, 0.0f, -1.0f, 1.0f, -1.0f * h},
        {"damped to rest", false, 1.0f, -1.0f, 1.0f, 0.0f},
        {"fixed", true, 0.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ClothWorld world;
        Sheet sheet;
        sheet.particles = {{PxVec3(0, 0, 0), c.invWeight}};
        PxCloth* cloth = world.makeCloth(sheet);
        ASSERT_NE(cloth, nullptr) << c.name;
        cloth->setSolverFrequency(60.0f);
        cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !c.gravity);
        cloth->setDampingCoefficient(PxVec3(c.damping));
        const PxClothParticle previous{PxVec3(0, -c.startSpeed * h, 0), c.invWeight};
        cloth->setParticles(sheet.particles.data(), &previous);
        world.step();
        EXPECT_NEAR(ClothWorld::particle(*cloth, 0).y, c.expectedY, 1e-6f) << c.name;
    }
}

// The frame moves one unit along x during a step: with inertia scale 1 the particles keep their
// world place (their local x drops by one), with 0 they ride along.
TEST(PhysicsKitCloth, InertiaScaleDecidesWhetherParticlesFollowTheFrame)
{
    for (const PxReal inertia : {1.0f, 0.0f, 0.5f})
    {
        ClothWorld world;
        Sheet sheet;
        sheet.particles = {{PxVec3(0, 0, 0), 1.0f}};
        PxCloth* cloth = world.makeCloth(sheet);
        cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
        cloth->setSolverFrequency(60.0f);
        cloth->setInertiaScale(inertia);
        cloth->setTargetPose(PxTransform(PxVec3(1, 0, 0)));
        world.step();
        EXPECT_NEAR(ClothWorld::particle(*cloth, 0).x, -inertia, 1e-5f) << inertia;
        EXPECT_NEAR(cloth->getGlobalPose().p.x, 1.0f, 1e-6f);
        const PxBounds3 bounds = cloth->getWorldBounds(1.0f);
        EXPECT_NEAR(bounds.minimum.x, 1.0f - inertia, 1e-5f) << inertia;
    }
}

// A motion constraint of radius 0 holds its particle exactly on the constraint's place (fixed or
// free); a larger one lets it fall only as far as the radius.
TEST(PhysicsKitCloth, MotionConstraintsHoldParticlesWithinTheirRadius)
{
    ClothWorld world;
    Sheet sheet;
    sheet.particles = {{PxVec3(0, 0, 0), 0.0f}, {PxVec3(1, 0, 0), 1.0f}, {PxVec3(2, 0, 0), 1.0f}};
    PxCloth* cloth = world.makeCloth(sheet);
    const PxClothParticleMotionConstraint constraints[] = {
        {PxVec3(0.25f, 0.5f, 0.125f), 0.0f}, {PxVec3(1, 0, 0), 0.0f}, {PxVec3(2, 0, 0), 0.3f}};
    cloth->setMotionConstraints(constraints);
    EXPECT_EQ(cloth->getNbMotionConstraints(), 3u);
    world.step(60);
    const PxVec3 fixed = ClothWorld::particle(*cloth, 0);
    EXPECT_EQ(fixed.x, 0.25f);
    EXPECT_EQ(fixed.y, 0.5f);
    EXPECT_EQ(fixed.z, 0.125f);
    EXPECT_EQ(ClothWorld::particle(*cloth, 1).y, 0.0f);
    EXPECT_NEAR(ClothWorld::particle(*cloth, 2).y, -0.3f, 1e-5f);
    cloth->setMotionConstraints(nullptr);
    EXPECT_EQ(cloth->getNbMotionConstraints(), 0u);
    PxClothParticleMotionConstraint readBack[3];
    EXPECT_FALSE(cloth->getMotionConstraints(readBack));
}

// A fast particle passes through a small sphere between two iterations unless contacts are swept;
// a separation constraint pushes a particle out of its sphere.
TEST(PhysicsKitCloth, SweptContactsAndSeparationConstraints)
{
    for (const bool swept : {false, true})
    {
        ClothWorld world;
        Sheet sheet;
        sheet.particles = {{PxVec3(0, 0.5f, 0), 1.0f}};
        PxCloth* cloth = world.makeCloth(sheet);
        cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
        cloth->setSolverFrequency(60.0f);
        cloth->setClothFlag(PxClothFlag::eSWEPT_CONTACT, swept);
        const PxClothCollisionSphere sphere{PxVec3(0, 0, 0), 0.2f};
        cloth->setCollisionSpheres(&sphere, 1);
        const PxClothParticle previous{PxVec3(0, 1.5f, 0), 1.0f};
        cloth->setParticles(sheet.particles.data(), &previous);
        world.step();
        EXPECT_NEAR(ClothWorld::particle(*cloth, 0).y, swept ? 0.2f : -0.5f, 1e-5f) << swept;
    }

    ClothWorld world;
    Sheet sheet;
    sheet.particles = {{PxVec3(0, 0.1f, 0), 1.0f}};
    PxCloth* cloth = world.makeCloth(sheet);
    cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    const PxClothParticleSeparationConstraint keepOut{PxVec3(0, 0, 0), 0.5f};
    cloth->setSeparationConstraints(&keepOut);
    EXPECT_EQ(cloth->getNbSeparationConstraints(), 1u);
    world.step();
    EXPECT_NEAR(ClothWorld::particle(*cloth, 0).y, 0.5f, 1e-5f);
}

// A wide triangle falls onto a small sphere under its centre: its corners miss the sphere, so only
// a virtual particle at the centroid holds it up.
TEST(PhysicsKitCloth, VirtualParticlesCatchWhatFallsBetweenCorners)
{
    for (const bool virtualParticles : {false, true})
    {
        ClothWorld world;
        Sheet sheet;
        sheet.particles = {{PxVec3(-1, 0, -1), 1.0f}, {PxVec3(1, 0, -1), 1.0f}, {PxVec3(0, 0, 1), 1.0f}};
        sheet.triangles = {0, 1, 2};
        PxCloth* cloth = world.makeCloth(sheet);
        const PxReal centroidZ = -1.0f / 3.0f;
        const PxClothCollisionSphere sphere{PxVec3(0, -0.5f, centroidZ), 0.25f};
        cloth->setCollisionSpheres(&sphere, 1);
        const PxU32 indices[4] = {0, 1, 2, 0};
        const PxVec3 weights(1.0f / 3.0f);
        cloth->setVirtualParticles(virtualParticles ? 1 : 0, indices, 1, &weights);
        world.step(30);
        PxReal y = 0;
        for (PxU32 i = 0; i < 3; ++i)
            y += ClothWorld::particle(*cloth, i).y / 3.0f;
        if (virtualParticles)
            EXPECT_GT(y, -0.25f - 0.01f);
        else
            EXPECT_LT(y, -1.0f);
    }
}

// Resting particles put the cloth to sleep after 0.4 s below its sleep velocity; a new target pose
// wakes it.
TEST(PhysicsKitCloth, RestingClothSleepsUntilItsPoseMoves)
{
    ClothWorld world;
    PxCloth* cloth = world.makeCloth(MakeSheet(2, 2, 1.0f));
    cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    cloth->setSleepLinearVelocity(0.1f);
    world.step(23);
    EXPECT_FALSE(cloth->isSleeping());
    world.step(2);
    EXPECT_TRUE(cloth->isSleeping());
    cloth->setTargetPose(PxTransform(PxVec3(0, 1, 0)));
    EXPECT_FALSE(cloth->isSleeping());
}

// Cloths count as cloth actors of their scene only; released cloths leave it, and the physics
// object's release takes what is left, fabrics included.
TEST(PhysicsKitCloth, ScenesCountClothsAndReleasesTakeThemAway)
{
    ClothWorld world;
    world.addStaticBox(PxVec3(0, -1, 0), PxVec3(1, 1, 1));
    PxCloth* cloth = world.makeCloth(MakeSheet(3, 3, 0.5f));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eCLOTH), 1u);
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eRIGID_STATIC), 1u);
    PxCloth* listed = nullptr;
    EXPECT_EQ(world.scene->getCloths(&listed, 1), 1u);
    EXPECT_EQ(listed, cloth);
    // The fabric outlives the caller's reference while the cloth holds it.
    world.fabric->release();
    EXPECT_EQ(world.physics->getNbClothFabrics(), 1u);
    cloth->release();
    EXPECT_EQ(world.scene->getNbActors(PxActorTypeFlag::eCLOTH), 0u);
    EXPECT_EQ(world.physics->getNbClothFabrics(), 0u);

    world.makeCloth(MakeSheet(2, 2, 0.5f));
    EXPECT_EQ(world.physics->getNbCloths(), 1u);
}

TEST(PhysicsKitCloth, SettingsOutsideTheirRangesAreRefused)
{
    ClothWorld world;
    PxCloth* cloth = world.makeCloth(MakeSheet(2, 2, 1.0f));
    cloth->setSolverFrequency(0.0f);
    cloth->setFrictionCoefficient(2.0f);
    cloth->setDampingCoefficient(PxVec3(-1.0f));
    cloth->setSleepLinearVelocity(-1.0f);
    cloth->setCollisionMassScale(-1.0f);
    PxClothStretchConfig config;
    config.stiffness = 2.0f;
    cloth->setStretchConfig(PxClothFabricPhaseType::eBENDING, config);
    EXPECT_FALSE(cloth->addCollisionCapsule(0, 1));
    EXPECT_EQ(world.errors.count(PxErrorCode::eINVALID_PARAMETER), 7);
    EXPECT_EQ(cloth->getSolverFrequency(), 60.0f);
    EXPECT_EQ(cloth->getFrictionCoefficient(), 0.0f);
    EXPECT_EQ(cloth->getStretchConfig(PxClothFabricPhaseType::eBENDING).stiffness, 1.0f);
}
