#pragma once
// Game objects with particle systems for the component's tests, over the engine's class, message
// and manager tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/Tests/SceneFileLoad.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace particle_tests
{
class ParticleWorld : public ::testing::Test
{
protected:
    void TearDown() override;

    // An inactive root, or a child that is active as soon as its parent is.
    GameObject& MakeGameObject(Transform* parent = nullptr);
    // A system that does not play on awake, so that a test decides when it plays.
    ParticleSystem& AddSystem(GameObject& gameObject);
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }

    std::vector<int> m_GameObjects;
};

// The game object's particle renderer, added (with its defaults) when it has none.
ParticleSystemRenderer& AddRenderer(GameObject& gameObject);

// A system whose particles are easy to follow: no shape, no gravity, start speed 1 along the
// emitter's Z axis, a lifetime of 5 s, the generators seeded from seed; emission only at a rate
// above 0.
void MakePlain(ParticleSystem& system, float rate, uint32_t seed = 77);
// Appends one particle with the given motion and lifetime; its other values are those of a birth.
size_t AddParticle(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity, float lifetime);

using ::LoadAsScene;
using ::ScopedPersistentManager;

// One plain system (MakePlain, no emission) on an active game object.
class PlainSystemWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        m_Object = &MakeGameObject();
        m_System = &AddSystem(*m_Object);
        m_Object->Activate();
        MakePlain(*m_System, 0.0f);
    }

    GameObject* m_Object = nullptr;
    ParticleSystem* m_System = nullptr;
};

// A world with a time manager whose frames last what a test asks, driven through the player
// loop's particle entries.
class ParticleFrameWorld : public ParticleWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the next frame's delta time (about dt; exactly 0 for 0) without running anything.
    void Tick(float dt);
    // One frame: the delta, the entry after the scripts' Update, lateUpdate (the LateUpdate
    // stand-in), the entry after it and the rendering core's sync.
    void Frame(float dt, void (*lateUpdate)(void*) = nullptr, void* user = nullptr);
    float Delta() const { return m_Time->GetDeltaTime(); }

    TimeManager* m_Time = nullptr;
};
} // namespace particle_tests
