#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Tests/ObjectTestClassIDs.h"
#include "Runtime/Objects/Tests/ScriptingDoubles.h"
#include "Runtime/Transform/Transform.h"

namespace
{

Transform& TransformOf(GameObject& go)
{
    return *static_cast<Transform*>(go.QueryTransform());
}

LinkComponent& LinkOf(GameObject& go, int classID)
{
    return *static_cast<LinkComponent*>(go.QueryComponentExactClassID(classID));
}

std::vector<int> ReferenceIDs(const LinkComponent& component)
{
    std::vector<int> ids;
    for (const PPtr<Object>& reference : component.m_References)
        ids.push_back(reference.GetInstanceID());
    return ids;
}

// A prefab "Cube" under a scene object "World", with a child "Arm" and a grandchild "Hand", whose
// components reference each other, an asset and objects outside the prefab.
class CloneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Transform::InitializeClass();
        InstallComponentRules();
        StartBatchDeleteThread();
        m_World = CreateGameObject("World", "Transform", nullptr);
        m_Cube = CreateGameObject("Cube", "Transform", nullptr);
        m_Arm = CreateGameObject("Arm", "Transform", nullptr);
        m_Hand = CreateGameObject("Hand", "Transform", nullptr);
        TransformOf(*m_Cube).SetParent(&TransformOf(*m_World));
        TransformOf(*m_Arm).SetParent(&TransformOf(*m_Cube));
        TransformOf(*m_Hand).SetParent(&TransformOf(*m_Arm));
        TransformOf(*m_Arm).SetLocalPosition(Vector3f(1, 2, 3));
        m_Material = NewTestAsset(kMaterial, "Mat");

        m_Script = NewLinkComponent(kScript);
        m_Cube->AddComponentInternal(m_Script);
        m_Body = NewLinkComponent(kRigidbody);
        m_Cube->AddComponentInternal(m_Body);
        m_Renderer = NewLinkComponent(kMeshRenderer);
        m_Arm->AddComponentInternal(m_Renderer);
        m_Light = NewLinkComponent(kLight);
        m_Light->m_Value = 7;
        m_Hand->AddComponentInternal(m_Light);

        m_Script->m_References = References({m_Arm, m_Light, m_Material, m_World, m_Cube});
        m_Renderer->m_References = References({m_Script, m_Material, &TransformOf(*m_World)});
        m_Light->m_References = References({m_Cube});
        for (GameObject* go : {m_Cube, m_Arm, m_Hand})
            go->SetHideFlags(1);
    }
    void TearDown() override
    {
        for (GameObject* go : m_Destroy)
            DestroyObjectWithChecks(go, false);
        DestroyObjectWithChecks(m_World, false);
        WaitForBatchDeleteThread();
        Object::DeleteObjectNow(m_Material);
        StopBatchDeleteThread();
    }
    static dynamic_array<PPtr<Object>> References(std::initializer_list<Object*> objects)
    {
        dynamic_array<PPtr<Object>> references(kMemBaseObject);
        for (Object* object : objects)
            references.push_back(PPtr<Object>(object));
        return references;
    }

    TestFactoryOverride m_Factories[4] = {TestFactoryOverride(kMeshRenderer), TestFactoryOverride(kRigidbody),
                                          TestFactoryOverride(kLight), TestFactoryOverride(kScript)};
    GameObject* m_World = nullptr;
    GameObject* m_Cube = nullptr;
    GameObject* m_Arm = nullptr;
    GameObject* m_Hand = nullptr;
    TestAsset* m_Material = nullptr;
    LinkComponent* m_Script = nullptr;
    LinkComponent* m_Body = nullptr;
    LinkComponent* m_Renderer = nullptr;
    LinkComponent* m_Light = nullptr;
    std::vector<GameObject*> m_Destroy;
};

TEST_F(CloneFixture, InternalReferencesPointToTheCopiesAndExternalOnesAreKept)
{
    ScriptComponentDouble scripts;
    FakeScriptClass* klass = scripts.NewClass("Game", "Spinner");
    TestAsset* scriptAsset = scripts.NewScript(klass);
    scripts.Bind(*m_Script, klass, scriptAsset);

    Object* copy = CloneObject(*m_Cube);
    ASSERT_NE(copy, nullptr);
    GameObject& cube = *static_cast<GameObject*>(copy);
    m_Destroy.push_back(&cube);
    ASSERT_EQ(TransformOf(cube).GetChildrenCount(), 1);
    GameObject& arm = TransformOf(cube).GetChild(0).GetGameObject();
    ASSERT_EQ(TransformOf(arm).GetChildrenCount(), 1);
    GameObject& hand = TransformOf(arm).GetChild(0).GetGameObject();

    EXPECT_STREQ(cube.GetName(), "Cube(Clone)");
    EXPECT_STREQ(arm.GetName(), "Arm");
    EXPECT_STREQ(hand.GetName(), "Hand");
    for (GameObject* go : {&cube, &arm, &hand})
    {
        EXPECT_EQ(go->GetHideFlags(), 0);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            EXPECT_EQ(go->GetComponentAtIndex(i).GetHideFlags(), 0);
    }
    EXPECT_EQ(m_Cube->GetHideFlags(), 1);

    LinkComponent& script = LinkOf(cube, kScript);
    LinkComponent& renderer = LinkOf(arm, kMeshRenderer);
    LinkComponent& light = LinkOf(hand, kLight);
    EXPECT_EQ(ReferenceIDs(script), (std::vector<int>{arm.GetInstanceID(), light.GetInstanceID(),
                                                      m_Material->GetInstanceID(), m_World->GetInstanceID(),
                                                      cube.GetInstanceID()}));
    EXPECT_EQ(ReferenceIDs(renderer), (std::vector<int>{script.GetInstanceID(), m_Material->GetInstanceID(),
                                                        TransformOf(*m_World).GetInstanceID()}));
    EXPECT_EQ(ReferenceIDs(light), std::vector<int>{cube.GetInstanceID()});
    EXPECT_EQ(light.m_Value, 7);
    EXPECT_EQ(&light.GetGameObject(), &hand);

    // The copy's root stands alone; the source keeps its place.
    EXPECT_EQ(TransformOf(cube).GetParent(), nullptr);
    EXPECT_EQ(TransformOf(*m_World).GetChildrenCount(), 1);
    EXPECT_EQ(TransformOf(arm).GetLocalPosition(), Vector3f(1, 2, 3));

    // The script copy got the source's script before its data.
    EXPECT_EQ(scripts.GetScriptClass(script), AsClass(klass));
    EXPECT_EQ(scripts.GetScriptInstanceID(script), scriptAsset->GetInstanceID());
    EXPECT_EQ(scripts.calls, std::vector<std::string>{"Copy " + std::to_string(m_Script->GetInstanceID())});

    // Cloning a component returns the copy of that component.
    Object* lightCopy = CloneObject(*m_Light);
    ASSERT_NE(lightCopy, nullptr);
    EXPECT_EQ(lightCopy->GetClassID(), kLight);
    GameObject& handCopy = static_cast<LinkComponent*>(lightCopy)->GetGameObject();
    m_Destroy.push_back(&handCopy);
    EXPECT_STREQ(handCopy.GetName(), "Hand(Clone)");
    EXPECT_EQ(ReferenceIDs(*static_cast<LinkComponent*>(lightCopy)), std::vector<int>{m_Cube->GetInstanceID()});
    Object::DeleteObjectNow(scriptAsset);
}

TEST_F(CloneFixture, CopiesWakeInTheLoadQueueOrder)
{
    LinkAwakeLog().clear();
    Object* copy = CloneObject(*m_Cube);
    ASSERT_NE(copy, nullptr);
    GameObject& cube = *static_cast<GameObject*>(copy);
    m_Destroy.push_back(&cube);
    GameObject& arm = TransformOf(cube).GetChild(0).GetGameObject();
    GameObject& hand = TransformOf(arm).GetChild(0).GetGameObject();

    // Bodies first, scripts last; the others in the order of their sources' identifiers.
    std::vector<std::pair<int, int>> middle = {
        {m_Renderer->GetInstanceID(), LinkOf(arm, kMeshRenderer).GetInstanceID()},
        {m_Light->GetInstanceID(), LinkOf(hand, kLight).GetInstanceID()}};
    std::sort(middle.begin(), middle.end());
    const std::vector<std::pair<int, int>> expected = {{LinkOf(cube, kRigidbody).GetInstanceID(), 4},
                                                       {middle[0].second, 4},
                                                       {middle[1].second, 4},
                                                       {LinkOf(cube, kScript).GetInstanceID(), 4}};
    EXPECT_EQ(LinkAwakeLog(), expected);
}

TEST_F(CloneFixture, InstantiatePlacesTheRootCopy)
{
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    Object* copy = InstantiateObject(*m_Body, Vector3f(10, 0, -4), turn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassID(), kRigidbody);
    GameObject& cube = static_cast<LinkComponent*>(copy)->GetGameObject();
    m_Destroy.push_back(&cube);
    EXPECT_STREQ(cube.GetName(), "Cube(Clone)");
    const Vector3f position = TransformOf(cube).GetPosition();
    EXPECT_NEAR(position.x, 10, 1e-5);
    EXPECT_NEAR(position.y, 0, 1e-5);
    EXPECT_NEAR(position.z, -4, 1e-5);
    const Quaternionf rotation = TransformOf(cube).GetRotation();
    EXPECT_NEAR(std::fabs(rotation.y), std::fabs(turn.y), 1e-5);
    // The child keeps its place relative to its parent.
    EXPECT_EQ(TransformOf(TransformOf(cube).GetChild(0).GetGameObject()).GetLocalPosition(), Vector3f(1, 2, 3));
}

TEST_F(CloneFixture, AnAssetIsCopiedAlone)
{
    TestFactoryOverride materials(kMaterial);
    TestAsset* texture = NewTestAsset(kTexture2D, "Tex");
    m_Material->m_References.push_back(PPtr<Object>(texture));
    m_Material->SetHideFlags(4);
    const size_t before = GetLoadedObjectCount();
    Object* copy = CloneObject(*m_Material);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetLoadedObjectCount(), before + 1);
    EXPECT_STREQ(copy->GetName(), "Mat(Clone)");
    EXPECT_EQ(copy->GetHideFlags(), 0);
    EXPECT_FALSE(copy->IsPersistent());
    const TestAsset& asset = *static_cast<TestAsset*>(copy);
    ASSERT_EQ(asset.m_References.size(), 1u);
    EXPECT_EQ(asset.m_References[0].GetInstanceID(), texture->GetInstanceID());
    Object::DeleteObjectNow(copy);
    Object::DeleteObjectNow(texture);
}
} // namespace
