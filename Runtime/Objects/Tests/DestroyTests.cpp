// Compiled on its own: its class-number constants share names with other files'.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Tests/ObjectTestClassIDs.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{

// Records the thread of every destructor it sees.
class ObservedComponent : public FakeComponent
{
public:
    ObservedComponent(MemoryLabel label, int classID) : FakeComponent(label, classID) {}
    ~ObservedComponent() override
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Destructors().push_back(std::this_thread::get_id());
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Read only after WaitForBatchDeleteThread.
    static std::vector<std::thread::id>& Destructors()
    {
        static std::vector<std::thread::id> ids;
        return ids;
    }
};

ObservedComponent* NewObserved(int classID)
{
    ObservedComponent* component = NewObjectWithLabel<ObservedComponent>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(component);
    return component;
}

class DetachingHierarchy : public TestTransformHierarchy
{
public:
    void RemoveFromParent(Component& transform) override
    {
        detached.push_back(&transform);
        SetParent(transform, nullptr);
    }
    std::vector<Component*> detached;
};

class DestroyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartBatchDeleteThread();
        ObservedComponent::Destructors().clear();
    }
    void TearDown() override { StopBatchDeleteThread(); }
    void ClearDestructors()
    {
        WaitForBatchDeleteThread();
        ObservedComponent::Destructors().clear();
    }
    GameObject* Make(const char* name, const std::vector<int>& extra)
    {
        GameObject* go = NewGameObject(name);
        go->AddComponentInternal(NewObserved(kTransform));
        for (int classID : extra)
            go->AddComponentInternal(NewObserved(classID));
        return go;
    }
    DetachingHierarchy m_Hierarchy;
};

// The tests that watch the deletion thread.
class BatchDeleteConcurrency : public DestroyFixture
{
};

struct RefusalCase
{
    const char* label;
    std::vector<int> classes;
    int destroyIndex;
    bool skip;
    const char* message; // null: removed
};

TEST_F(DestroyFixture, ComponentRefusalTable)
{
    const RefusalCase cases[] = {
        {"transform", {}, 0, false,
         "Can't destroy Transform component of 'Box'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."},
        {"rect transform", {kRectTransform}, 1, true,
         "Can't destroy RectTransform component of 'Box'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."},
        {"dependent", {kMeshRenderer, kTextMesh}, 1, false, "Can't remove MeshRenderer because TextMesh depends on it"},
        {"dependent skipped", {kMeshRenderer, kTextMesh}, 1, true, nullptr},
        {"another of the kind remains", {kMeshRenderer, kMeshRenderer, kTextMesh}, 1, false, nullptr},
        {"plain", {kLight}, 1, false, nullptr},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* go = Make("Box", c.classes);
        const int before = go->GetComponentCount();
        Component* target = &go->GetComponentAtIndex(c.destroyIndex);
        const int targetID = target->GetInstanceID();
        LogCapture log;
        DestroyObjectWithChecks(target, c.skip);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_EQ(go->GetComponentCount(), before - 1);
            EXPECT_EQ(FindInstanceIDInMap(targetID), nullptr);
        }
        else
        {
            EXPECT_EQ(log.Count(c.message), 1);
            EXPECT_EQ(go->GetComponentCount(), before);
        }
        DestroyObjectWithChecks(go, false);
    }
}

TEST_F(DestroyFixture, GameObjectRefusals)
{
    GameObject* go = Make("Box", {});
    {
        LogCapture log;
        SetDisallowDestroyImmediate(true);
        DestroyObjectWithChecks(go, false);
        SetDisallowDestroyImmediate(false);
        EXPECT_EQ(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."), 1);
    }
    const int id = go->GetInstanceID();
    DelayedDestroyCall(go, nullptr);
    EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
}

TEST_F(DestroyFixture, ComponentRefusedDuringPhysicsCallbacks)
{
    GameObject* go = Make("Box", {kLight});
    Component* light = &go->GetComponentAtIndex(1);
    {
        LogCapture log;
        SetDisallowDestroyImmediate(true);
        DestroyObjectWithChecks(light, false);
        SetDisallowDestroyImmediate(false);
        EXPECT_EQ(log.Count("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."), 1);
    }
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(FindInstanceIDInMap(light->GetInstanceID()), light);
    DestroyObjectWithChecks(go, false);
}

TEST_F(DestroyFixture, NothingIsDestroyedWhileItsGameObjectIsBeingDeactivated)
{
    GameObject* go = Make("Box", {kLight, kBoxCollider});
    go->SetActive(true);
    ASSERT_TRUE(go->IsActiveInHierarchy());
    FakeComponent& light = static_cast<FakeComponent&>(go->GetComponentAtIndex(1));
    Component* collider = &go->GetComponentAtIndex(2);
    bool wasActivating = false;
    LogCapture log;
    light.m_OnDeactivate = [&](FakeComponent& self)
    {
        GameObject& owner = self.GetGameObject();
        wasActivating = owner.IsActivating();
        DestroyObjectWithChecks(collider, false);
        DestroyObjectWithChecks(&owner, false);
    };
    go->SetActive(false);
    light.m_OnDeactivate = nullptr;
    EXPECT_TRUE(wasActivating);
    EXPECT_EQ(log.Count("Cannot destroy Component while GameObject is being activated or deactivated."), 1);
    EXPECT_EQ(log.Count("Cannot destroy GameObject while it is being activated or deactivated."), 1);
    EXPECT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(FindInstanceIDInMap(go->GetInstanceID()), go);
    DestroyObjectWithChecks(go, false);
}

TEST_F(BatchDeleteConcurrency, HierarchyTeardownDeletesChildrenFirstOnTheDeleteThread)
{
    GameObject* root = Make("Root", {kLight});
    GameObject* a = NewGameObject("A");
    a->AddComponentInternal(NewObserved(kTransform));
    GameObject* b = NewGameObject("B");
    b->AddComponentInternal(NewObserved(kTransform));
    m_Hierarchy.SetParent(*a->QueryTransform(), root->QueryTransform());
    m_Hierarchy.SetParent(*b->QueryTransform(), root->QueryTransform());
    ClearDestructors();
    std::vector<int> ids = {root->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID(),
                            root->QueryTransform()->GetInstanceID()};

    DestroyObjectWithChecks(root, false);
    for (int id : ids)
        EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
    WaitForBatchDeleteThread();
    // Root transform, light and the children's transforms: all freed off the main thread.
    ASSERT_EQ(ObservedComponent::Destructors().size(), 4u);
    for (std::thread::id thread : ObservedComponent::Destructors())
        EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_EQ(m_Hierarchy.detached.size(), 1u);
}

TEST_F(BatchDeleteConcurrency, BatchDeleteByInstanceIDsSkipsDeadAndRepeatedIdentifiers)
{
    std::vector<int> ids;
    for (int i = 0; i < 1000; ++i)
    {
        ids.push_back(NewObserved(kLight)->GetInstanceID());
    }
    ids.push_back(123456789);
    // Repeats inside one batch and across the 256-object batch boundary.
    ids.push_back(ids[0]);
    ids.push_back(ids[999]);
    ids.insert(ids.begin() + 1, ids[0]);
    BatchDeleteByInstanceIDs(ids.data(), int(ids.size()));
    for (int id : ids)
        EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
    WaitForBatchDeleteThread();
    EXPECT_EQ(ObservedComponent::Destructors().size(), 1000u);
}

TEST_F(BatchDeleteConcurrency, FullBatchIsCommittedAndANewOneStarted)
{
    BatchDelete batch;
    CreateBatchDelete(batch, 300);
    EXPECT_EQ(batch.capacity, 256u);
    for (int i = 0; i < 300; ++i)
        AddToBatchDelete(NewObserved(kLight), batch);
    EXPECT_EQ(batch.count, 44u);
    EXPECT_EQ(batch.capacity, 256u);
    CommitBatchDelete(batch);
    WaitForBatchDeleteThread();
    EXPECT_EQ(ObservedComponent::Destructors().size(), 300u);
}
} // namespace

namespace
{
TEST_F(BatchDeleteConcurrency, AThousandObjectsGoInBatchesOf256And232)
{
    BatchDelete batch;
    CreateBatchDelete(batch, 1000);
    std::vector<uint32_t> committed;
    // Identifiers only: a committed object may be freed by the delete thread at any moment.
    std::vector<int> ids;
    uint32_t previousCount = 0;
    for (int i = 0; i < 1000; ++i)
    {
        Object* object = NewObserved(kLight);
        ids.push_back(object->GetInstanceID());
        AddToBatchDelete(object, batch);
        if (batch.count < previousCount)
        {
            committed.push_back(previousCount);
            // A committed batch has left the registry; the open one has not.
            EXPECT_EQ(FindInstanceIDInMap(ids[ids.size() - 2]), nullptr);
            EXPECT_EQ(FindInstanceIDInMap(ids.back()), object);
        }
        previousCount = batch.count;
    }
    committed.push_back(batch.count);
    CommitBatchDelete(batch);
    EXPECT_EQ(committed, (std::vector<uint32_t>{256, 256, 256, 232}));
    WaitForBatchDeleteThread();
    EXPECT_EQ(ObservedComponent::Destructors().size(), 1000u);
}
} // namespace
