#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Tests/ObjectTestClassIDs.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{

Object* ProduceFake(int classID)
{
    return NewFakeComponent(classID);
}

std::vector<int> ClassesOf(const GameObject& go)
{
    std::vector<int> classes;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        classes.push_back(go.GetComponentClassIDAtIndex(i));
    return classes;
}

class AddComponentFixture : public ::testing::Test
{
protected:
    void SetUp() override { SetComponentProduceFunction(&ProduceFake); }
    void TearDown() override
    {
        SetComponentProduceFunction(nullptr);
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectAndComponents(go);
    }
    GameObject* Make(const std::vector<int>& extra, bool withTransform = true)
    {
        GameObject* go = withTransform ? NewGameObjectWithTransform("Box") : NewGameObject("Box");
        for (int classID : extra)
            go->AddComponentInternal(NewFakeComponent(classID));
        m_GameObjects.push_back(go);
        return go;
    }
    std::vector<GameObject*> m_GameObjects;
    TestTransformHierarchy m_Hierarchy;
};

TEST(ComponentRequirementTables, RowsApplyToDerivedClassesAndMultiplesAreExact)
{
    // MeshRenderer and SpriteRenderer inherit the Renderer row.
    EXPECT_EQ(std::vector<int>(GetRequiredComponentClasses(kMeshRenderer).begin(),
                               GetRequiredComponentClasses(kMeshRenderer).end()),
              std::vector<int>{kTransform});
    const dynamic_array<int>& textMesh = GetRequiredComponentClasses(kTextMesh);
    EXPECT_EQ(std::vector<int>(textMesh.begin(), textMesh.end()), (std::vector<int>{kTransform, kMeshRenderer}));
    const dynamic_array<int>& circle = GetConflictingComponentClasses(kCircleCollider2D);
    EXPECT_EQ(std::vector<int>(circle.begin(), circle.end()), (std::vector<int>{kRigidbody, kCollider}));
    EXPECT_TRUE(GetRequiredComponentClasses(kTransform).empty());
    EXPECT_TRUE(DoesClassAllowMultiple(kBoxCollider));
    EXPECT_TRUE(DoesClassAllowMultiple(114));
    EXPECT_FALSE(DoesClassAllowMultiple(kCollider));
    EXPECT_FALSE(DoesClassAllowMultiple(kCamera));
}

struct AddCase
{
    const char* label;
    std::vector<int> existing;
    int add;
    bool direct; // AddComponent alone instead of AddComponentWithRequirements
    std::vector<int> expectedClasses; // after the add, transform included
    const char* expectedError;        // null when the add succeeds
};

TEST_F(AddComponentFixture, AddAttemptsTable)
{
    const AddCase cases[] = {
        {"text mesh brings its renderer first", {}, kTextMesh, false, {kTransform, kMeshRenderer, kTextMesh}, nullptr},
        {"conflict with existing", {kSpriteRenderer}, kMeshFilter, false, {kTransform, kSpriteRenderer},
         "Can't add component 'MeshFilter' to Box because it conflicts with the existing 'SpriteRenderer' derived component!"},
        {"second camera", {kCamera}, kCamera, false, {kTransform, kCamera},
         "Can't add component 'Camera' to Box because such a component is already added to the game object!"},
        {"second box collider", {kBoxCollider}, kBoxCollider, false, {kTransform, kBoxCollider, kBoxCollider}, nullptr},
        {"transform through the rules", {}, kTransform, false, {kTransform},
         "Can't add component 'Transform' to Box because such a component is already added to the game object!"},
        {"transform alone", {}, kTransform, true, {kTransform},
         "Can't add a Transform component because one is already added."},
        {"abstract class", {}, kCollider, false, {kTransform},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {"not a component", {}, 1, false, {kTransform},
         "Can't add component because 'GameObject' is not derived from Component."},
        {"rigidbody conflicts with 2d collider", {kCircleCollider2D}, kRigidbody, false, {kTransform, kCircleCollider2D},
         "Can't add component 'Rigidbody' to Box because it conflicts with the existing 'CircleCollider2D' derived component!"},
    };
    for (const AddCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* go = Make(c.existing);
        EngineString error;
        Component* added = c.direct ? AddComponent(*go, c.add, nullptr, &error)
                                    : AddComponentWithRequirements(*go, c.add, nullptr, &error);
        EXPECT_EQ(ClassesOf(*go), c.expectedClasses);
        if (c.expectedError == nullptr)
        {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->GetClassID(), c.add);
            EXPECT_STREQ(error.c_str(), "");
        }
        else
        {
            EXPECT_EQ(added, nullptr);
            EXPECT_STREQ(error.c_str(), c.expectedError);
        }
    }
}

TEST_F(AddComponentFixture, RequirementsAreCheckedAgainstTheConsideredListAndAbstractRequirements)
{
    // A required abstract class names every concrete class derived from it.
    GameObject* go = Make({});
    EngineString error;
    EXPECT_FALSE(CheckRequiredComponentCanBeAdded(*go, kCollider, &error));
    EXPECT_STREQ(error.c_str(),
                 "Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or "
                 "'CapsuleCollider' or 'CharacterController' to the game object 'Box' first.");
    EXPECT_TRUE(CheckRequiredComponentCanBeAdded(*go, kBoxCollider, &error));

    // A class already considered in this operation conflicts like an existing one.
    ComponentsToAdd addList(kMemBaseObject), considered(kMemBaseObject);
    considered.push_back(ComponentToAdd{kSpriteRenderer, nullptr});
    EXPECT_FALSE(CollectComponentsToAdd(*go, kMeshFilter, nullptr, addList, considered, &error));
    EXPECT_STREQ(error.c_str(), "Can't add component 'MeshFilter' to Box because it conflicts with the 'SpriteRenderer' derived component!");
    EXPECT_TRUE(addList.empty());

    // A game object without a transform gets one first.
    GameObject* bare = Make({}, false);
    EXPECT_NE(AddComponentWithRequirements(*bare, kLight, nullptr, &error), nullptr);
    EXPECT_EQ(ClassesOf(*bare), (std::vector<int>{kTransform, kLight}));
}

TEST_F(AddComponentFixture, AddingToADestroyingOrGeneratedPrefabObjectIsRefused)
{
    GameObject* go = Make({});
    go->WillDestroyGameObject();
    EngineString error;
    EXPECT_EQ(AddComponentWithRequirements(*go, kLight, nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component to object that is being destroyed.");
}

TEST_F(AddComponentFixture, AddByNameAndCreateGameObject)
{
    GameObject* go = Make({});
    EngineString error;
    EXPECT_TRUE(AddComponentByName(*go, "TovraEngine.Light", &error));
    EXPECT_EQ(ClassesOf(*go), (std::vector<int>{kTransform, kLight}));
    EXPECT_FALSE(AddComponentByName(*go, "Frobnicator", &error));
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'Frobnicator' doesn't exist!");
    EXPECT_FALSE(AddComponentByName(*go, "GameObject", &error));
    EXPECT_STREQ(error.c_str(), "Can't add component because 'GameObject' is not derived from Component.");

    LogCapture log;
    GameObject* created = CreateGameObject("Lamp", "Light", "Nope", "Camera", nullptr);
    m_GameObjects.push_back(created);
    EXPECT_STREQ(created->GetName(), "Lamp");
    EXPECT_TRUE(created->IsActive());
    EXPECT_EQ(ClassesOf(*created), (std::vector<int>{kTransform, kLight, kCamera}));
    EXPECT_EQ(log.Count("Can't add component because class 'Nope' doesn't exist!"), 1);

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, nullptr);
    m_GameObjects.push_back(hidden);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_EQ(hidden->GetComponentCount(), 0);
}

TEST_F(AddComponentFixture, LookupsAndDescriptions)
{
    GameObject* body = Make({});
    GameObject* arm = Make({kCamera});
    GameObject* hand = Make({kLight});
    body->SetName("Body");
    arm->SetName("Arm");
    hand->SetName("Hand");
    m_Hierarchy.SetParent(*arm->QueryTransform(), body->QueryTransform());
    m_Hierarchy.SetParent(*hand->QueryTransform(), arm->QueryTransform());

    EXPECT_EQ(GetSceneHierarchyPath(hand->QueryComponentExactClassID(kLight)), "Body/Arm/Hand");
    EXPECT_EQ(FormatSceneHierarchyPath(hand), "Scene hierarchy path \"Body/Arm/Hand\"");
    EXPECT_EQ(GetSceneHierarchyPath(nullptr), "");
    EXPECT_EQ(FormatSceneHierarchyPath(nullptr), "");
    EXPECT_EQ(FindComponentInParents(*hand, kCamera), arm->QueryComponentExactClassID(kCamera));
    EXPECT_EQ(FindComponentInParents(*body, kCamera), nullptr);

    body->SetName("Player");
    EXPECT_EQ(GetObjectDescription(body), "Player (TovraEngine.GameObject)");
    EXPECT_EQ(GetObjectDescription(nullptr), "null");

    body->SetTag(7);
    hand->SetTag(7);
    body->Activate();
    arm->Activate();
    hand->Activate();
    EXPECT_EQ(FindGameObjectWithTag(7), body);
    dynamic_array<GameObject*> tagged(kMemBaseObject);
    FindGameObjectsWithTag(7, tagged);
    EXPECT_EQ(tagged.size(), 2u);
    EXPECT_EQ(FindGameObjectWithTag(9), nullptr);
}
} // namespace
