#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/BuiltinPrimitiveServices.h"
#include "Runtime/Player/CreatePrimitive.h"
#include "Runtime/Player/Tests/PlayerLoopTestSupport.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
using Strings = std::vector<std::string>;
Strings gSteps;
int gProducedComponents = 0;

// Meshes, renderers and colliders are registered classes without an implementation yet: these
// stand in for them and record what the primitive set-up does to them.
class StandInComponent : public Component
{
public:
    StandInComponent(MemoryLabel label, int classID) : Component(label), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    void Reset() override
    {
        Component::Reset();
        if (m_Traced)
            gSteps.push_back(std::string(Object::GetClassNameForID(m_ClassID)) + ".Reset");
    }
    void AwakeAfterLoad(int mode) override
    {
        Component::AwakeAfterLoad(mode);
        if (m_Traced)
            gSteps.push_back(std::string(Object::GetClassNameForID(m_ClassID)) + ".Awake");
    }
    // Set-up of a freshly added component is not part of what is recorded.
    bool m_Traced = false;

private:
    int m_ClassID;
};

Object* ProduceStandIn(int classID)
{
    ++gProducedComponents;
    if (classID == 4)
        return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    StandInComponent* component = NewObjectWithLabel<StandInComponent>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(component);
    return component;
}

int gMeshToken, gDefaultMaterialToken;

class RecordingPhysics : public IPhysics
{
public:
    void SetCapsuleHeight(Component& collider, float height) override
    {
        gSteps.push_back(std::string(Object::GetClassNameForID(collider.GetClassID())) + ".SetHeight " +
                         std::to_string(height));
    }
    Vector3f GetGravity() const override { return Vector3f::zero; }
};

class CreatePrimitiveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesRegistered();
        SetComponentProduceFunction(&ProduceStandIn);
        SetPhysicsModule(&m_Physics);
        BuiltinPrimitiveServices& s = GetBuiltinPrimitiveServices();
        s.getBuiltinResource = [](int classID, const char* name) -> Object* {
            gSteps.push_back("GetResource " + std::to_string(classID) + " " + name);
            return reinterpret_cast<Object*>(&gMeshToken);
        };
        s.setMesh = [](Component& meshFilter, Object* mesh) {
            gSteps.push_back(std::string(Object::GetClassNameForID(meshFilter.GetClassID())) + ".SetMesh" +
                             (mesh == reinterpret_cast<Object*>(&gMeshToken) ? "" : " <wrong mesh>"));
            // From here on the collider's reset is what the test wants to see.
            for (int i = 0; i < meshFilter.GetGameObject().GetComponentCount(); ++i)
                if (auto* c = dynamic_cast<StandInComponent*>(&meshFilter.GetGameObject().GetComponentAtIndex(i)))
                    c->m_Traced = true;
        };
        s.setMaterialCount = [](Component& renderer, int count) {
            gSteps.push_back(std::string(Object::GetClassNameForID(renderer.GetClassID())) + ".SetMaterialCount " +
                             std::to_string(count));
        };
        s.setMaterial = [](Component& renderer, Object* material, int index) {
            gSteps.push_back(std::string(Object::GetClassNameForID(renderer.GetClassID())) + ".SetMaterial " +
                             std::to_string(index) +
                             (material == reinterpret_cast<Object*>(&gDefaultMaterialToken) ? "" : " <wrong material>"));
        };
        s.getDefaultMaterial = []() -> Object* { return reinterpret_cast<Object*>(&gDefaultMaterialToken); };
        gSteps.clear();
        gProducedComponents = 0;
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_Created)
            Destroy(gameObject);
        SetComponentProduceFunction(nullptr);
        SetPhysicsModule(nullptr);
        GetBuiltinPrimitiveServices() = BuiltinPrimitiveServices();
        gSteps.clear();
    }

    static void Destroy(GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(0);
            gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }

    GameObject* Create(int type)
    {
        GameObject* gameObject = CreatePrimitive(type);
        if (gameObject != nullptr)
            m_Created.push_back(gameObject);
        return gameObject;
    }

    static Strings ComponentNames(const GameObject& gameObject)
    {
        Strings names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(Object::GetClassNameForID(gameObject.GetComponentAtIndex(i).GetClassID()));
        return names;
    }

    RecordingPhysics m_Physics;
    std::vector<GameObject*> m_Created;
};
} // namespace

TEST_F(CreatePrimitiveFixture, TypesOutsideTheTableCreateNothing)
{
    EXPECT_EQ(Create(6), nullptr);
    EXPECT_EQ(Create(-1), nullptr);
    EXPECT_EQ(gProducedComponents, 0);
    EXPECT_TRUE(gSteps.empty());
}

TEST_F(CreatePrimitiveFixture, EachTypeGetsItsNameMeshColliderAndMaterial)
{
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
        const char* mesh;
        Strings colliderSteps;
    };
    const Case cases[] = {
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "New-Capsule.fbx", {"CapsuleCollider.SetHeight 2.000000"}},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", {"CapsuleCollider.SetHeight 2.000000"}},
        {kPrimitiveCube, "Cube", "BoxCollider", "Cube.fbx", {"BoxCollider.Reset", "BoxCollider.Awake"}},
        {kPrimitivePlane, "Plane", "MeshCollider", "New-Plane.fbx", {"MeshCollider.Reset", "MeshCollider.Awake"}},
        {kPrimitiveQuad, "Quad", "MeshCollider", "Quad.fbx", {"MeshCollider.Reset", "MeshCollider.Awake"}},
    };
    for (const Case& c : cases)
    {
        gSteps.clear();
        GameObject* gameObject = Create(c.type);
        ASSERT_NE(gameObject, nullptr) << c.name;
        EXPECT_STREQ(gameObject->GetName(), c.name);
        EXPECT_TRUE(gameObject->IsActive()) << c.name;
        // The table's components in order, after the transform that the rules add first.
        EXPECT_EQ(ComponentNames(*gameObject), (Strings{"Transform", "MeshFilter", c.collider, "MeshRenderer"}))
            << c.name;
        // The mesh first, so that a reset collider fits it; then the default material.
        Strings expected = {std::string("GetResource 43 ") + c.mesh, "MeshFilter.SetMesh"};
        expected.insert(expected.end(), c.colliderSteps.begin(), c.colliderSteps.end());
        expected.push_back("MeshRenderer.SetMaterialCount 1");
        expected.push_back("MeshRenderer.SetMaterial 0");
        EXPECT_EQ(gSteps, expected) << c.name;
    }
}

TEST_F(CreatePrimitiveFixture, SphereHasNoColliderClassInThisProgram)
{
    LoggedMessages log;
    GameObject* sphere = Create(kPrimitiveSphere);
    ASSERT_NE(sphere, nullptr);
    EXPECT_STREQ(sphere->GetName(), "Sphere");
    EXPECT_EQ(ComponentNames(*sphere), (Strings{"Transform", "MeshFilter", "MeshRenderer"}));
    EXPECT_EQ(log.Count("Can't add component because class 'SphereCollider' doesn't exist!"), 1);
    EXPECT_EQ(gSteps, (Strings{"GetResource 43 New-Sphere.fbx", "MeshFilter.SetMesh", "MeshRenderer.SetMaterialCount 1",
                               "MeshRenderer.SetMaterial 0"}));
}

TEST_F(CreatePrimitiveFixture, WithoutNeighboursTheGameObjectIsStillBuilt)
{
    GetBuiltinPrimitiveServices() = BuiltinPrimitiveServices();
    SetPhysicsModule(nullptr);
    GameObject* capsule = Create(kPrimitiveCapsule);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(ComponentNames(*capsule), (Strings{"Transform", "MeshFilter", "CapsuleCollider", "MeshRenderer"}));
    EXPECT_TRUE(gSteps.empty());
}
