#pragma once
// Game objects with legacy emitters for the emitter's and its companions' tests. No emitter kind
// is registered, so the tests bring their own.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "Runtime/Particles/Legacy/LegacyParticleWorldCollider.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace legacy_particle_tests
{
// Spawns every particle at spawnPosition with velocity offset + rotation * velocity, the energy
// and size given, white.
class TestEmitter : public ParticleEmitter
{
public:
    explicit TestEmitter(MemoryLabel label) : ParticleEmitter(label) {}

    void InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset,
                                const Matrix3x3f& rotation, int firstNew) override;

    Vector3f spawnPosition = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    float energy = 1.0f;
    float size = 0.0f;
};

// The plane y = 0 facing up, on the floor game object: a ray hits it where it crosses downwards.
class FloorRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, int, RaycastHit& hit) const override;
    int BatchedRaycast(const dynamic_array<RaycastSegment>&, dynamic_array<BatchedRaycastHit>&, uint32_t, bool, int, int,
                       bool) const override
    {
        return 0;
    }
    void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
    Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return floor; }

    Tovra::GameObject* floor = nullptr;
    uint32_t floorLayerMask = 1;
    mutable int calls = 0;
};

class LegacyWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active root game object at position.
    Tovra::GameObject& MakeGameObject(const Vector3f& position = Vector3f::zero);
    TestEmitter& AddEmitter(Tovra::GameObject& gameObject);
    LegacyParticleAnimator& AddAnimator(Tovra::GameObject& gameObject);
    LegacyParticleWorldCollider& AddCollider(Tovra::GameObject& gameObject);
    static Transform& TransformOf(Tovra::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    // The next frame's delta time (about dt; exactly 0 for 0).
    void Tick(float dt);
    // Installs the floor as the physics' raycast until the end of the test.
    void InstallFloor(Tovra::GameObject& floor);

    std::vector<int> m_GameObjects;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    FloorRaycast m_Floor;
    bool m_FloorInstalled = false;
};

// "OnParticleCollision" as transforms receive it, (receiving game object, argument), while alive.
class CollisionMessageLog
{
public:
    CollisionMessageLog();
    ~CollisionMessageLog();
    CollisionMessageLog(const CollisionMessageLog&) = delete;
    CollisionMessageLog& operator=(const CollisionMessageLog&) = delete;

    static std::vector<std::pair<int, int>>& Received();

private:
    MessageRegistryState m_Kept;
};
} // namespace legacy_particle_tests
