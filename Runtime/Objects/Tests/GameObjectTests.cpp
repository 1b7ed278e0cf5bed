#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Tests/PersistentManagerDouble.h"

namespace
{
const int kRefusedClassID = 33;

// Stands in for the add-component rules: a fake component of the class, attached and woken, and
// for transforms the uniqueness repair those rules run.
Component* TestAddComponent(GameObject& gameObject, int classID, ScriptingClassPtr, EngineString* error)
{
    if (classID == kRefusedClassID)
    {
        if (error != nullptr)
            *error = "Can't add component 'MeshFilter' because it was refused.";
        return nullptr;
    }
    FakeComponent* component = NewFakeComponent(classID);
    gameObject.AddComponentInternal(component);
    if (classID == kTransformClassID || classID == kRectTransformClassID)
        gameObject.EnsureUniqueTransform(classID == kTransformClassID, true);
    return component;
}

class GameObjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AwakeLog().clear();
        SetAddComponentFunction(&TestAddComponent);
    }
    void TearDown() override
    {
        SetAddComponentFunction(nullptr);
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectAndComponents(go);
    }
    GameObject* Make(const char* name, int transformClassID = kTransformClassID)
    {
        GameObject* go = NewGameObjectWithTransform(name, transformClassID);
        m_GameObjects.push_back(go);
        return go;
    }
    FakeComponent* Attach(GameObject* go, int classID)
    {
        FakeComponent* component = NewFakeComponent(classID);
        go->AddComponentInternal(component);
        return component;
    }
    FakeComponent* TransformOf(GameObject* go) { return static_cast<FakeComponent*>(go->QueryTransform()); }
    void Parent(GameObject* child, GameObject* parent)
    {
        m_Hierarchy.SetParent(*child->QueryTransform(), parent->QueryTransform());
    }
    static bool InList(const GameObjectList& list, GameObject* go)
    {
        bool found = false;
        list.ForEach([&](GameObject& entry) { found |= &entry == go; });
        return found;
    }

    TestTransformHierarchy m_Hierarchy;
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST_F(GameObjectFixture, NewGameObjectIsInactiveWithUnknownCacheAndEmptyState)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    m_GameObjects.push_back(go);
    EXPECT_EQ(go->GetComponentCount(), 0);
    EXPECT_EQ(go->GetLayer(), 0u);
    EXPECT_EQ(go->GetTag(), 0);
    EXPECT_FALSE(go->IsActive());
    EXPECT_STREQ(go->GetName(), "");
    EXPECT_FALSE(go->IsActiveInHierarchy());
    EXPECT_EQ(go->GetComponentContainer().get_memory_label(), kMemBaseObject);
}

TEST_F(GameObjectFixture, ActivationWakesAThreeLevelHierarchyChildrenFirstFromOneQueue)
{
    GameObject* root = Make("root");
    GameObject* child = Make("child");
    GameObject* grandchild = Make("grandchild");
    Parent(child, root);
    Parent(grandchild, child);
    FakeComponent* rootBody = Attach(root, 54);
    FakeComponent* childLight = Attach(child, 108);
    FakeComponent* grandchildLight = Attach(grandchild, 108);

    child->SetActive(true);
    grandchild->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());

    AwakeLog().clear();
    root->SetActive(true);
    EXPECT_TRUE(grandchild->IsActiveInHierarchy());

    // The awake queue's priority order: the rigidbody's queue comes before the one of transforms
    // and lights, which wake in the order collected, children first.
    std::vector<std::pair<int, int>> expected = {
        {rootBody->GetInstanceID(), 8},        {TransformOf(grandchild)->GetInstanceID(), 8},
        {grandchildLight->GetInstanceID(), 8}, {TransformOf(child)->GetInstanceID(), 8},
        {childLight->GetInstanceID(), 8},      {TransformOf(root)->GetInstanceID(), 8},
    };
    EXPECT_EQ(AwakeLog(), expected);
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    EXPECT_TRUE(InList(lists.untagged, root));
    EXPECT_TRUE(InList(lists.untagged, child));
    EXPECT_TRUE(InList(lists.untagged, grandchild));

    // Deactivating the middle level deactivates its subtree with the caller's mode.
    child->Deactivate(3);
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());
    EXPECT_TRUE(grandchild->IsActive());
    EXPECT_EQ(grandchildLight->m_DeactivateModes, std::vector<int>{3});
    EXPECT_EQ(childLight->m_DeactivateModes, std::vector<int>{3});
    EXPECT_TRUE(rootBody->m_DeactivateModes.empty());
    EXPECT_FALSE(InList(lists.untagged, child));
    EXPECT_FALSE(InList(lists.untagged, grandchild));
    EXPECT_TRUE(InList(lists.untagged, root));

    // Moving the grandchild under the root brings it back.
    m_Hierarchy.SetParent(*grandchild->QueryTransform(), root->QueryTransform());
    AwakeLog().clear();
    grandchild->UpdateActiveAfterParentChange();
    EXPECT_TRUE(grandchild->IsActiveInHierarchy());
    EXPECT_EQ(AwakeLog().size(), 2u);
}

TEST_F(GameObjectFixture, ReenteringActivationIsRefusedWithTheMessage)
{
    GameObject* root = Make("root");
    GameObject* child = Make("child");
    GameObject* grandchild = Make("grandchild");
    Parent(child, root);
    Parent(grandchild, child);
    child->SetActive(true);
    grandchild->SetActive(true);
    root->SetActive(true);

    // While the root's deactivation pass runs, a grandchild component tries to switch the root
    // and its own game object back on.
    FakeComponent* probe = Attach(grandchild, 108);
    probe->m_OnDeactivate = [&](FakeComponent&) {
        root->SetActive(true);
        grandchild->Deactivate(0);
    };
    LogCapture log;
    root->SetActive(false);
    EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 1);
    EXPECT_FALSE(grandchild->IsActiveInHierarchy());
    EXPECT_FALSE(InList(GetActiveGameObjectLists().untagged, grandchild));
}

TEST_F(GameObjectFixture, PersistentGameObjectIsNeverActiveInTheHierarchy)
{
    GameObject* asset = Make("prefab");
    asset->SetPersistent(true);
    asset->SetActive(true);
    EXPECT_TRUE(asset->IsActive());
    EXPECT_FALSE(asset->IsActiveInHierarchy());
    asset->SetPersistent(false);
}

TEST_F(GameObjectFixture, LayerRangeAndTagMovesBetweenActiveLists)
{
    GameObject* go = Make("tagged");
    go->SetActive(true);
    LogCapture log;
    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    go->SetLayer(32);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(log.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1);

    GameObject* earlier = Make("earlier");
    earlier->SetActive(true);
    earlier->SetTag(5);
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    ASSERT_TRUE(InList(lists.untagged, go));
    go->SetTag(7);
    EXPECT_FALSE(InList(lists.untagged, go));
    GameObject* last = nullptr;
    lists.tagged.ForEach([&](GameObject& entry) { last = &entry; });
    EXPECT_EQ(last, go);

    // Destroying a linked game object leaves no dangling node behind.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), earlier));
    const size_t before = lists.tagged.size();
    DestroyGameObjectAndComponents(earlier);
    EXPECT_EQ(lists.tagged.size(), before - 1);
}

TEST_F(GameObjectFixture, AddingAComponentCopiesHideFlagsWakesPerActivityAndUpdatesTheMask)
{
    GameObject* go = Make("mask");
    go->SetHideFlags(5);
    FakeComponent* first = NewFakeComponent(108);
    first->m_MessageMask = 0x10;
    go->AddComponentInternal(first);
    EXPECT_EQ(first->GetHideFlags(), 5);
    EXPECT_EQ(first->m_AwakeModes, std::vector<int>{0});
    EXPECT_EQ(go->GetMessageMask(), 0x10u);
    EXPECT_EQ(first->m_SeenMasks, std::vector<uint32_t>{0x10});
    EXPECT_EQ(first->GetGameObjectPtr(), go);
    EXPECT_STREQ(first->GetName(), "mask");
    first->SetName("renamed");
    EXPECT_STREQ(go->GetName(), "renamed");

    go->SetActive(true);
    FakeComponent* second = Attach(go, 54);
    EXPECT_EQ(second->m_AwakeModes, std::vector<int>{8});
    // An unchanged mask tells nobody.
    EXPECT_EQ(first->m_SeenMasks.size(), 1u);

    go->SetHideFlags(1);
    EXPECT_EQ(second->GetHideFlags(), 1);

    EXPECT_EQ(go->QueryComponentExactClassID(54), second);
    EXPECT_EQ(go->QueryComponentDerivedFrom(8), first);
    EXPECT_EQ(go->CountComponentsDerivedFrom(2), 3);
    dynamic_array<int> classes(kMemTempAlloc);
    classes.push_back(54);
    EXPECT_EQ(go->QueryComponentDerivedFromAny(classes), second);
    EXPECT_EQ(go->GetComponentIndex(second), 2);

    go->WillDestroyGameObject();
    EXPECT_EQ(first->m_WillDestroyCalls, 1);
    go->UpdateMessageMask();
    EXPECT_EQ(go->GetMessageMask(), 0u);
}

TEST_F(GameObjectFixture, UnattachedComponentIsNamedAfterItsClass)
{
    FakeComponent* loose = NewFakeComponent(108);
    EXPECT_STREQ(loose->GetName(), "Light");
    loose->SetName("ignored");
    MessageData data;
    loose->SendMessageToGameObject(kLayersChanged, data);
    Object::DeleteObjectNow(loose);
}

TEST_F(GameObjectFixture, ConsistencyRemovesDuplicatesUnloadableAndForeignEntries)
{
    GameObject* go = Make("broken");
    GameObject* other = Make("other");
    FakeComponent* light = Attach(go, 108);
    FakeComponent* foreign = Attach(other, 54);
    FakeComponent* orphan = NewFakeComponent(82);
    // Produced for a file but never registered: its identifier resolves to nothing.
    FakeComponent* unregistered = NewObjectWithLabel<FakeComponent>(kMemBaseObject, kMemBaseObject, 81);
    unregistered->SetInstanceIDForTest(5000);

    GameObject::Container& list = go->GetComponentContainerInternal();
    list.push_back(ComponentPair{108, light});
    list.push_back(ComponentPair{82, orphan});
    list.push_back(ComponentPair{54, foreign});
    list.push_back(ComponentPair{81, unregistered});
    list.push_back(ComponentPair{17, nullptr});
    list.push_back(ComponentPair{20, nullptr});

    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count("Object GameObject (named 'broken') has multiple entries of the same Light component. "
                        "Removing it!"),
              1);
    // The two empty entries count as duplicates of each other (identifier 0): one goes there,
    // the other as unloadable.
    EXPECT_EQ(log.Count("Object GameObject (named 'broken') has multiple entries of the same Camera component. Removing it!"), 1);
    EXPECT_EQ(log.Count("Component AudioListener could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(log.Count("Component (AudioSource) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(log.Count("Failed to load component (Rigidbody)! Removing it!"), 1);
    EXPECT_EQ(log.Messages().size(), 5u);

    EXPECT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    EXPECT_EQ(foreign->GetHideFlags(), 61);
    EXPECT_EQ(foreign->GetGameObjectPtr(), other);
    Object::DestroyUnregistered(unregistered);
}

TEST_F(GameObjectFixture, ConsistencyCorrectsClassIdentifiersAndTheComponentSide)
{
    GameObject* go = Make("classes");
    FakeComponent* light = NewFakeComponent(108);
    go->GetComponentContainerInternal().push_back(ComponentPair{20, light});
    light->CheckConsistency(); // unattached: nothing to do
    go->CheckConsistency();
    EXPECT_EQ(go->GetComponentClassIDAtIndex(1), 108);

    FakeComponent* missing = NewFakeComponent(54);
    go->AddComponentInternal(missing);
    go->GetComponentContainerInternal().erase(go->GetComponentContainerInternal().begin() + 2);
    LogCapture log;
    missing->CheckConsistency();
    EXPECT_EQ(log.Count("CheckConsistency: GameObject does not reference component Rigidbody. Fixing."), 1);
    EXPECT_EQ(go->GetComponentIndex(missing), 2);
}

TEST_F(GameObjectFixture, MissingTransformIsAddedAtTheFront)
{
    GameObject* go = NewGameObject("bare");
    m_GameObjects.push_back(go);
    Attach(go, 108);
    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count("Transform component could not be found on game object. Adding one!"), 1);
    EXPECT_EQ(log.Messages().size(), 1u);
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), kTransformClassID);
}

TEST_F(GameObjectFixture, TransformAndRectTransformMergeIntoTheRectTransformInEitherOrder)
{
    for (bool rectFirst : {false, true})
    {
        SCOPED_TRACE(rectFirst ? "RectTransform first" : "Transform first");
        GameObject* go = NewGameObject("ui");
        m_GameObjects.push_back(go);
        Attach(go, 108);
        FakeComponent* plain = NewFakeComponent(kTransformClassID);
        FakeComponent* rect = NewFakeComponent(kRectTransformClassID);
        go->AddComponentNoAwake(rectFirst ? rect : plain);
        go->AddComponentNoAwake(rectFirst ? plain : rect);
        GameObject* parent = Make("parent");
        GameObject* child = Make("child");
        m_Hierarchy.SetParent(*plain, parent->QueryTransform());
        m_Hierarchy.SetParent(*child->QueryTransform(), plain);

        m_Hierarchy.merges.clear();
        LogCapture log;
        go->CheckConsistency();
        EXPECT_EQ(log.Count("GameObject has multiple Transform components! Merged into single one."), 1);
        ASSERT_EQ(go->GetComponentCount(), 2);
        EXPECT_EQ(&go->GetComponentAtIndex(0), rect);
        ASSERT_EQ(m_Hierarchy.merges.size(), 1u);
        EXPECT_EQ(std::get<0>(m_Hierarchy.merges[0]), plain);
        EXPECT_EQ(std::get<1>(m_Hierarchy.merges[0]), rect);
        EXPECT_TRUE(std::get<2>(m_Hierarchy.merges[0]));
        EXPECT_EQ(m_Hierarchy.GetParent(*rect), parent->QueryTransform());
        EXPECT_EQ(m_Hierarchy.GetParent(*child->QueryTransform()), rect);
    }
}

TEST_F(GameObjectFixture, PrefabWithTwoTransformsKeepsBoth)
{
    GameObject* go = NewGameObject("prefab");
    m_GameObjects.push_back(go);
    go->AddComponentNoAwake(NewFakeComponent(kTransformClassID));
    go->AddComponentNoAwake(NewFakeComponent(kRectTransformClassID));
    go->SetPersistent(true);
    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count("Prefab has multiple Transform components! Removing them automatically would not be safe."), 1);
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_TRUE(m_Hierarchy.merges.empty());
    go->SetPersistent(false);
}

TEST_F(GameObjectFixture, AddingTheOtherTransformKindReplacesTheExistingOne)
{
    GameObject* go = Make("switch");
    const int plainID = go->QueryTransform()->GetInstanceID();
    Component* rect = TestAddComponent(*go, kRectTransformClassID, nullptr, nullptr);
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->QueryTransform(), rect);
    EXPECT_EQ(FindInstanceIDInMap(plainID), nullptr);

    Component* again = TestAddComponent(*go, kTransformClassID, nullptr, nullptr);
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->QueryTransform(), again);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), kTransformClassID);

    // A second plain Transform merges without values into the first.
    m_Hierarchy.merges.clear();
    TestAddComponent(*go, kTransformClassID, nullptr, nullptr);
    ASSERT_EQ(m_Hierarchy.merges.size(), 1u);
    EXPECT_FALSE(std::get<2>(m_Hierarchy.merges[0]));
    EXPECT_EQ(go->QueryTransform(), again);
}

namespace
{
ScriptingClass* const kScriptClass = reinterpret_cast<ScriptingClass*>(0x10);
ScriptingClass* const kLightClass = reinterpret_cast<ScriptingClass*>(0x20);
ScriptingClass* const kUnknownClass = reinterpret_cast<ScriptingClass*>(0x30);
ScriptingClass* const kRefusedClass = reinterpret_cast<ScriptingClass*>(0x40);

class AddComponentScripting : public ScriptingObjectInterface
{
public:
    AddComponentScripting() { SetScriptingObjectInterface(this); }
    ~AddComponentScripting() override { SetScriptingObjectInterface(nullptr); }
    int32_t GCHandleNew(ScriptingObjectPtr) override { return 1; }
    void GCHandleFree(int32_t) override {}
    void SetCachedPtr(ScriptingObjectPtr, Object*) override {}
    void SetInstanceID(ScriptingObjectPtr, int) override {}
    ScriptingObjectPtr GetOrCreateWrapper(Object* object) override
    {
        wrapped.push_back(object);
        return reinterpret_cast<ScriptingObjectPtr>(0x99);
    }
    ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr type) override
    {
        return reinterpret_cast<ScriptingClassPtr>(type);
    }
    const char* ClassGetName(ScriptingClassPtr klass) override
    {
        return klass == kLightClass ? "Light" : klass == kRefusedClass ? "MeshFilter" : "Frobnicator";
    }
    bool IsScriptBehaviourClass(ScriptingClassPtr klass) override { return klass == kScriptClass; }
    void EnsureScriptForClass(ScriptingClassPtr klass) override { ensured.push_back(klass); }

    std::vector<Object*> wrapped;
    std::vector<ScriptingClassPtr> ensured;
};

ScriptingObjectPtr TypeOf(ScriptingClass* klass)
{
    return reinterpret_cast<ScriptingObjectPtr>(klass);
}
} // namespace

TEST_F(GameObjectFixture, AddComponentWithTypeResolvesEngineAndScriptClasses)
{
    AddComponentScripting scripting;
    GameObject* go = Make("typed");
    LogCapture log;

    EXPECT_EQ(AddComponentWithType(*go, nullptr), nullptr);
    EXPECT_EQ(log.Count("AddComponent asking for invalid type"), 1);

    EXPECT_EQ(AddComponentWithType(*go, TypeOf(kUnknownClass)), nullptr);
    EXPECT_EQ(log.Count("AddComponent asking for \"Frobnicator\" which is not a Tovra engine type."), 1);

    EXPECT_NE(AddComponentWithType(*go, TypeOf(kLightClass)), nullptr);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(1), 108);

    EXPECT_NE(AddComponentWithType(*go, TypeOf(kScriptClass)), nullptr);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(2), kQorvaxBehaviourClassID);
    EXPECT_EQ(scripting.ensured, std::vector<ScriptingClassPtr>{kScriptClass});
    EXPECT_EQ(scripting.wrapped.size(), 2u);

    EXPECT_EQ(AddComponentWithType(*go, TypeOf(kRefusedClass)), nullptr);
    EXPECT_EQ(log.Count("Can't add component 'MeshFilter' because it was refused."), 1);
}

TEST_F(GameObjectFixture, CreateGameObjectForScriptUsesTheDefaultName)
{
    static std::string seenName, seenComponent;
    SetCreateGameObjectFunction([](const char* name, const char* component) -> GameObject* {
        seenName = name;
        seenComponent = component;
        return nullptr;
    });
    CreateGameObjectForScript(nullptr);
    EXPECT_EQ(seenName, "New Game Object");
    EXPECT_EQ(seenComponent, "Transform");
    CreateGameObjectForScript("Named");
    EXPECT_EQ(seenName, "Named");
    SetCreateGameObjectFunction(nullptr);
}

TEST_F(GameObjectFixture, CopyFieldsForCloneAndReset)
{
    GameObject* source = Make("source");
    source->SetActive(true);
    source->SetLayer(4);
    source->SetTag(2);
    GameObject* copy = NewGameObject("");
    m_GameObjects.push_back(copy);
    GameObject::CopyFieldsForClone(*source, *copy);
    EXPECT_STREQ(copy->GetName(), "source");
    EXPECT_EQ(copy->GetLayer(), 4u);
    EXPECT_EQ(copy->GetTag(), 2);
    EXPECT_TRUE(copy->IsActive());
    // The copy's cache is unknown, so it computes its own state (no transform: a root).
    EXPECT_TRUE(copy->IsActiveInHierarchy());
    copy->Reset();
    EXPECT_EQ(copy->GetLayer(), 0u);
    EXPECT_EQ(copy->GetTag(), 0);
}
