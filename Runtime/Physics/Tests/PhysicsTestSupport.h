#pragma once
// What the physics tests share: the engine's start-up with the physics kit stopped again (the
// glue tests make kits of their own), a fixture that runs the kit with a physics manager in its
// slot and builds game objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"
#include "Runtime/Transform/Transform.h"

class TimeManager;

namespace physics_tests
{
// The captured messages that contain the text.
int CountContaining(const LogCapture& log, const std::string& text);

// A component whose scripts' supported-message mask the test chooses.
class MessageMaskComponent : public Tovra::Component
{
public:
    // A listed class without an implementation of its own (ParticleEmitter).
    enum { kMaskClassID = 88 };
    explicit MessageMaskComponent(MemoryLabel label) : Tovra::Component(label) {}
    int GetClassID() const override { return kMaskClassID; }
    uint32_t GetMessageMask() override { return mask; }
    uint32_t mask = 0;
};

// The static actors of the scene, in the order they were added.
std::vector<physkit::PxRigidActor*> StaticActors();

// The kit running with a physics manager in slot 9; game objects made here are destroyed first.
class PhysicsWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform, on the layer; a root is inactive until activated, a child
    // active as soon as its parent is.
    GameObject& MakeGameObject(const char* name, Transform* parent = nullptr, uint32_t layer = 0);
    template <class T>
    T& Add(GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return *component;
    }
    MessageMaskComponent& AddMessageMask(GameObject& gameObject, uint32_t mask);
    // An active root game object with a box collider.
    BoxCollider& MakeActiveBox(const char* name);
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    PhysicsManager* m_Manager = nullptr;
    std::vector<int> m_GameObjects;
};

// A time manager in its slot stepping 0.02 s at a time, while it lives.
class FixedStepClock
{
public:
    FixedStepClock();
    ~FixedStepClock();
    FixedStepClock(const FixedStepClock&) = delete;
    FixedStepClock& operator=(const FixedStepClock&) = delete;
    TimeManager& GetTimeManager() const { return *m_Time; }

private:
    TimeManager* m_Time;
};

// The world with the physics module in its slot (for the meshes' kit meshes) and meshes that go
// before the kit does.
class PhysicsMeshWorld : public PhysicsWorld
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A readable mesh of the positions with one sub-mesh of the indices in the topology.
    Mesh& MakeMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
                   int topology = kMeshTopologyTriangles);
    std::vector<int> m_Meshes;
    bool m_MadeModule = false;
};

// The managed runtime with the engine's assembly and internal calls, and a scripting manager in
// its slot so that native components get managed objects.
class ManagedPhysicsWorld : public PhysicsWorld
{
protected:
    void SetUp() override;
    void TearDown() override;
    QorvaxManager* m_Scripting = nullptr;
};
} // namespace physics_tests
