#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/RaycastBoxes.h"
#include "Runtime/Settings/Tests/TestAudioModuleCalls.h"

TEST(ModuleInterfaces, SlotsAreEmptyBeforeStartUp)
{
    EXPECT_EQ(g_TestAudioModuleCalls.slotAtStaticInit, nullptr);
    EXPECT_EQ(GetParticlesModule(), nullptr);
    EXPECT_EQ(GetPhysicsModule(), nullptr);
    EXPECT_EQ(GetPhysicsKitRaycast(), nullptr);
    EXPECT_EQ(GetPhysics2DManager(), nullptr);
    EXPECT_EQ(GetAudioModule(), nullptr);
    EXPECT_EQ(GetOcclusionKitModule(), nullptr);
    EXPECT_EQ(GetDizezidAnimation(), nullptr);
    EXPECT_EQ(GetAnimationStateNetworkProvider(), nullptr);
    EXPECT_EQ(GetIMGUIModule(), nullptr);
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetGIKitRuntimeManager(), nullptr);
    EXPECT_EQ(GetAudioPauseAndGIHooks(), nullptr);
    EXPECT_EQ(GetTerrainInterface(), nullptr);
    EXPECT_EQ(GetTimeStepGate(), nullptr);
    EXPECT_EQ(GetVirtualRealityDevice(), nullptr);
}

TEST(ModuleInterfaces, ModuleRegisteredAtStaticInitialisationIsReachedThroughItsInterface)
{
    const TestAudioModuleCalls before = g_TestAudioModuleCalls;
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    callbacks.initialize.Invoke();
    callbacks.stage.Invoke();

    IAudio* audio = GetAudioModule();
    ASSERT_NE(audio, nullptr);
    audio->SetPause(true);
    audio->FixedUpdate();
    audio->Update();
    audio->Update();
    EXPECT_TRUE(g_TestAudioModuleCalls.lastPause);
    EXPECT_EQ(g_TestAudioModuleCalls.fixedUpdates, before.fixedUpdates + 1);
    EXPECT_EQ(g_TestAudioModuleCalls.updates, before.updates + 2);

    callbacks.shutdown.Invoke();
    EXPECT_EQ(GetAudioModule(), nullptr);
    EXPECT_EQ(g_TestAudioModuleCalls.destroyed, before.destroyed + 1);
}

TEST(ModuleInterfaces, SetterStoresWithoutTakingOwnership)
{
    struct LocalRaycast : IRaycast
    {
        int BatchedRaycast(const dynamic_array<RaycastSegment>&, dynamic_array<BatchedRaycastHit>&, uint32_t, bool, int,
                           int, bool) const override
        {
            return 0;
        }
        bool Raycast(const Ray&, float, uint32_t, int, RaycastHit&) const override { return false; }
        void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
        Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }
    } raycast;
    SetPhysicsKitRaycast(&raycast);
    EXPECT_EQ(GetPhysicsKitRaycast(), &raycast);
    SetPhysicsKitRaycast(nullptr);
    EXPECT_EQ(GetPhysicsKitRaycast(), nullptr);
}

TEST(ModuleInterfaces, PauseStateWithoutVirtualRealityIsUnchanged)
{
    for (int state : {0, 1, 2})
        EXPECT_EQ(AdjustPauseStateForVirtualReality(state), state);
}

TEST(ModuleInterfaces, RaycastBounds)
{
    const RaycastMinMaxBox empty = RaycastBoundsOfEntries(nullptr, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_TRUE(std::isinf(empty.min[axis]) && empty.min[axis] > 0);
        EXPECT_TRUE(std::isinf(empty.max[axis]) && empty.max[axis] < 0);
    }

    const RaycastMinMaxBox one[] = {{Vector3f(-1, 2, 3), Vector3f(4, 5, 6)}};
    const RaycastMinMaxBox single = RaycastBoundsOfEntries(one, 1);
    EXPECT_EQ(single.min, Vector3f(-1, 2, 3));
    EXPECT_EQ(single.max, Vector3f(4, 5, 6));

    const RaycastMinMaxBox two[] = {{Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, {Vector3f(-2, 0.5f, 3), Vector3f(0, 4, 5)}};
    const RaycastMinMaxBox both = RaycastBoundsOfEntries(two, 2);
    EXPECT_EQ(both.min, Vector3f(-2, 0, 0));
    EXPECT_EQ(both.max, Vector3f(1, 4, 5));
}

TEST(ModuleInterfaces, RaycastOverlapCountsTouchingFaces)
{
    const RaycastMinMaxBox entry = {Vector3f(0, 0, 0), Vector3f(2, 2, 2)};
    const AABB touching(Vector3f(3, 1, 1), Vector3f(1, 1, 1));
    const AABB apart(Vector3f(3.5f, 1, 1), Vector3f(1, 1, 1));
    const AABB apartOnZ(Vector3f(1, 1, 10), Vector3f(1, 1, 1));
    EXPECT_TRUE(RaycastBoxOverlapsAny(entry, &touching, 1));
    EXPECT_FALSE(RaycastBoxOverlapsAny(entry, &apart, 1));
    const AABB list[] = {apart, apartOnZ, touching};
    EXPECT_FALSE(RaycastBoxOverlapsAny(entry, list, 2));
    EXPECT_TRUE(RaycastBoxOverlapsAny(entry, list, 3));
    EXPECT_FALSE(RaycastBoxOverlapsAny(entry, list, 0));
}
