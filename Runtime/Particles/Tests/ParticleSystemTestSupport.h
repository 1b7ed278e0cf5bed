#pragma once
// Game objects with particle systems for the component's tests, over the engine's class, message
// and manager tables.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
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
} // namespace particle_tests
