#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Rendering/RendererBounds.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class ObjectsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override { CleanupAllClasses(); }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ObjectsEnvironment);

// Stands in for a mesh renderer until renderers exist: world bounds from its transform and a
// local box, counting how often they are brought up to date.
class TestRenderer : public Component, public BaseRenderer
{
public:
    explicit TestRenderer(MemoryLabel label) : Component(label), BaseRenderer(0) {}
    int GetClassID() const override { return 23; }
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

    void MarkDirty() { m_TransformDirty = true; }

    AABB localBounds = AABB::zero;
    int updates = 0;

protected:
    void UpdateTransformInfo() override
    {
        ++updates;
        static_cast<Transform*>(GetGameObject().QueryTransform())->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
        m_TransformInfo.localAABB = localBounds;
        m_TransformInfo.worldAABB = TransformAABB(localBounds, m_TransformInfo.worldMatrix);
    }
};

class RendererBounds : public ::testing::Test
{
protected:
    GameObject& Make(bool withRenderer)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(
            static_cast<Component*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        if (withRenderer)
        {
            renderer = NewObjectWithLabel<TestRenderer>(kMemBaseObject, kMemBaseObject);
            Object::AssignNewInstanceID(renderer);
            gameObject->AddComponentInternal(renderer);
        }
        gameObject->Activate();
        m_GameObjects.push_back(gameObject);
        return *gameObject;
    }
    Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.QueryTransform()); }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = &gameObject->GetComponentAtIndex(0);
                gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
                Object::DeleteObjectNow(component);
            }
            Object::DeleteObjectNow(gameObject);
        }
    }

    TestRenderer* renderer = nullptr;
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST_F(RendererBounds, NoRendererOrAnEmptyBoxGivesTheZeroBox)
{
    const AABB junk(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    GameObject& bare = Make(false);
    AABB out = junk;
    EXPECT_FALSE(GetRendererBounds(bare, out));
    EXPECT_EQ(out, AABB::zero);
    out = junk;
    EXPECT_FALSE(GetRendererLocalBounds(bare, out));
    EXPECT_EQ(out, AABB::zero);

    GameObject& empty = Make(true);
    TransformOf(empty).SetPosition(Vector3f(5, 0, 0));
    out = junk;
    EXPECT_FALSE(GetRendererBounds(empty, out));
    EXPECT_EQ(out, AABB::zero) << "the centre is cleared too";
    out = junk;
    EXPECT_FALSE(GetRendererLocalBounds(empty, out));
    EXPECT_EQ(out, AABB::zero);
}

TEST_F(RendererBounds, WorldAndLocalBoundsUpdateOnlyWhenMarked)
{
    GameObject& object = Make(true);
    Transform& transform = TransformOf(object);
    transform.SetPosition(Vector3f(10, 0, 0));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, float(M_PI / 2)));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    renderer->localBounds = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));

    AABB world;
    ASSERT_TRUE(GetRendererBounds(object, world));
    EXPECT_TRUE(CompareApproximately(world.m_Center, Vector3f(10, 2, 0), 1e-4f));
    EXPECT_TRUE(CompareApproximately(world.m_Extent, Vector3f(4, 2, 6), 1e-4f));
    EXPECT_EQ(renderer->updates, 1);

    // The local box comes back in the object's own space, whatever the transform.
    AABB local;
    ASSERT_TRUE(GetRendererLocalBounds(object, local));
    EXPECT_TRUE(CompareApproximately(local.m_Center, Vector3f(1, 0, 0), 1e-4f));
    EXPECT_TRUE(CompareApproximately(local.m_Extent, Vector3f(1, 2, 3), 1e-4f));
    EXPECT_EQ(renderer->updates, 1) << "nothing was marked in between";

    transform.SetPosition(Vector3f(0, 0, 0));
    renderer->MarkDirty();
    ASSERT_TRUE(GetRendererBounds(object, world));
    EXPECT_EQ(renderer->updates, 2);
    EXPECT_TRUE(CompareApproximately(world.m_Center, Vector3f(0, 2, 0), 1e-4f));
}
