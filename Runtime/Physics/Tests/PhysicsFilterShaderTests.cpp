#include <gtest/gtest.h>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/PhysicsKitAllocator.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

using namespace physics_tests;
using physkit::PxFilterData;

namespace
{
const physkit::PxFilterObjectAttributes kSolid = 0;
const physkit::PxFilterObjectAttributes kTrigger = physkit::PxFilterObjectFlag::eTRIGGER;
const physkit::PxU16 kSuppressed = 0xFFFF;

// The pair flags, or kSuppressed.
physkit::PxU16 Filter(physkit::PxFilterObjectAttributes attributesA, const PxFilterData& a,
                      physkit::PxFilterObjectAttributes attributesB, const PxFilterData& b)
{
    physkit::PxPairFlags flags = 0;
    const physkit::PxFilterFlags result = PhysicsFilterShader(attributesA, a, attributesB, b, flags, nullptr, 0);
    return result == physkit::PxFilterFlag::eSUPPRESS ? kSuppressed : flags;
}

PxFilterData Words(uint32_t word0, uint32_t word2)
{
    return PxFilterData(word0, 0, word2, 0);
}

using PhysicsFilter = PhysicsWorld;
} // namespace

TEST_F(PhysicsFilter, PairDecisions)
{
    m_Manager->SetLayerCollisionMask(3, ~(1u << 5));
    struct Case
    {
        const char* name;
        physkit::PxFilterObjectAttributes attributesA;
        PxFilterData a;
        physkit::PxFilterObjectAttributes attributesB;
        PxFilterData b;
        physkit::PxU16 expected;
    };
    const Case cases[] = {
        {"solid pair", kSolid, Words(0, 1), kSolid, Words(0, 2), 0x401},
        {"collisions disabled on the first", kSolid, Words(0, 2 | 0x10), kSolid, Words(0, 1), kSuppressed},
        {"collisions disabled on the second", kSolid, Words(0, 1), kSolid, Words(0, 2 | 0x10), kSuppressed},
        {"layer row 3 without bit 5", kSolid, Words(3, 1), kSolid, Words(5, 2), kSuppressed},
        {"layer row 5 keeps bit 3", kSolid, Words(5, 1), kSolid, Words(3, 2), 0x401},
        {"a trigger on layers kept apart", kTrigger, Words(3, 1), kSolid, Words(5, 2), kSuppressed},
        {"trigger and stay reports", kTrigger, Words(0x21C00, 1), kSolid, Words(0, 2), 0x21C | 0x14},
        {"trigger and enter reports", kSolid, Words(0x21400, 2), kTrigger, Words(0, 1), 0x214 | 0x14},
        {"a continuous trigger still only reports", kTrigger, Words(0, 2 | 0x4), kSolid, Words(0, 1), 0x14},
        {"solid with reports", kSolid, Words(0x21400, 2), kSolid, Words(0x21C00, 1), 0x21C | 0x401},
        {"continuous against static", kSolid, Words(0, 2 | 0x4), kSolid, Words(0, 1), 0x401 | 0x801},
        {"continuous against dynamic", kSolid, Words(0, 2 | 0x4), kSolid, Words(0, 2), 0x401},
        {"continuous dynamic against static", kSolid, Words(0, 2 | 0xC), kSolid, Words(0, 1), 0x401 | 0x801},
        {"continuous dynamic against dynamic", kSolid, Words(0, 2 | 0xC), kSolid, Words(0, 2), 0x401 | 0x801},
        {"dynamic against continuous dynamic", kSolid, Words(0, 2), kSolid, Words(0, 2 | 0xC), 0x401 | 0x801},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Filter(c.attributesA, c.a, c.attributesB, c.b), c.expected);
    }
}

TEST_F(PhysicsFilter, LayerOutOfRangeIsLoggedAndLeftToTheOtherTests)
{
    LogCapture log;
    EXPECT_EQ(Filter(kSolid, Words(32, 1), kSolid, Words(0, 2)), 0x401);
    EXPECT_EQ(CountContaining(log, "layer numbers must be between 0 and 31"), 1);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(-1, 4));
    EXPECT_EQ(CountContaining(log, "layer numbers must be between 0 and 31"), 2);
}

TEST_F(PhysicsFilter, IgnoredColliderPairsAreSuppressedBothWays)
{
    BoxCollider& a = MakeActiveBox("One");
    BoxCollider& b = MakeActiveBox("Two");
    BoxCollider& c = MakeActiveBox("Three");
    const PxFilterData wordsA = a.GetShape()->getSimulationFilterData();
    const PxFilterData wordsB = b.GetShape()->getSimulationFilterData();
    const PxFilterData wordsC = c.GetShape()->getSimulationFilterData();

    Collider::IgnoreCollision(a, b, true);
    Collider::IgnoreCollision(a, c, true);
    Collider::IgnoreCollision(c, a, true);
    EXPECT_EQ(Filter(kSolid, wordsA, kSolid, wordsB), kSuppressed);
    EXPECT_EQ(Filter(kSolid, wordsB, kSolid, wordsA), kSuppressed);
    EXPECT_EQ(Filter(kSolid, wordsB, kSolid, wordsC), 0x401);
    EXPECT_TRUE(a.IgnoresCollider(c) && c.IgnoresCollider(a));
    EXPECT_FALSE(b.IgnoresCollider(c));

    // A deactivated collider leaves every set it was in.
    c.GetGameObject().Deactivate(0);
    EXPECT_FALSE(a.IgnoresCollider(c));
    Collider::IgnoreCollision(a, b, false);
    EXPECT_NE(Filter(kSolid, wordsA, kSolid, wordsB), kSuppressed);
}

TEST(PhysicMaterialGlue, ValuesReachTheKitMaterialWithBouncinessClamped)
{
    PhysicsKitAllocator allocator;
    physkit::PxFoundation* foundation =
        physkit::PxCreateFoundation(physkit::PX_PHYSICS_VERSION, allocator, GetPhysicsErrorStream());
    physkit::PxPhysics* physics =
        physkit::PxCreatePhysics(physkit::PX_PHYSICS_VERSION, *foundation, physkit::PxTolerancesScale());
    physkit::PxMaterial* first = physics->createMaterial(1, 1, 0);
    physkit::PxMaterial* own = physics->createMaterial(1, 1, 0);

    struct Case
    {
        float bounciness;
        float restitution;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}})
    {
        SCOPED_TRACE(c.bounciness);
        PhysicMaterial material(kMemBaseObject);
        material.bounciness = c.bounciness;
        material.dynamicFriction = 0.25f;
        material.staticFriction = 0.75f;
        material.frictionCombine = physkit::PxCombineMode::eMAX;
        material.bounceCombine = physkit::PxCombineMode::eMIN;
        material.SetKitMaterial(own);
        material.ApplyToKitMaterial(nullptr);
        EXPECT_EQ(own->getRestitution(), c.restitution);
        EXPECT_EQ(own->getDynamicFriction(), 0.25f);
        EXPECT_EQ(own->getStaticFriction(), 0.75f);
        EXPECT_EQ(own->getFrictionCombineMode(), physkit::PxCombineMode::eMAX);
        EXPECT_EQ(own->getRestitutionCombineMode(), physkit::PxCombineMode::eMIN);
        material.SetKitMaterial(nullptr);
    }

    // The default material is the kit's first; without a kit material of its own nothing changes.
    PhysicMaterial defaults(kMemBaseObject);
    defaults.bounciness = 0.5f;
    defaults.ApplyToDefaultKitMaterial(*physics);
    EXPECT_EQ(first->getRestitution(), 0.5f);
    defaults.bounciness = 0.9f;
    defaults.ApplyToKitMaterial(nullptr);
    EXPECT_EQ(first->getRestitution(), 0.5f);

    PhysicMaterial released(kMemBaseObject);
    released.SetKitMaterial(physics->createMaterial(1, 1, 0));
    EXPECT_EQ(physics->getNbMaterials(), 3u);
    released.ReleaseKitMaterial();
    EXPECT_EQ(released.GetKitMaterial(), nullptr);
    EXPECT_EQ(physics->getNbMaterials(), 2u);

    physics->release();
    foundation->release();
}
