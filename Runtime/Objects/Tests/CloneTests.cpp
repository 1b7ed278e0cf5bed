// Compiled on its own: its helpers share names with CloneReferenceTests.cpp.
#include <gtest/gtest.h>

#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

namespace
{
Transform& TransformOf(GameObject& go)
{
    return *static_cast<Transform*>(go.QueryTransform());
}

TEST(CloneObject, ThreeLevelHierarchyIsCopiedWithLinksInsideTheCopy)
{
    GameObject* root = CreateGameObject("Cube", "Transform", nullptr);
    GameObject* child = CreateGameObject("Arm", "Transform", nullptr);
    GameObject* grandChild = CreateGameObject("Hand", "Transform", nullptr);
    TransformOf(*child).SetParent(&TransformOf(*root));
    TransformOf(*grandChild).SetParent(&TransformOf(*child));
    TransformOf(*child).SetLocalPosition(Vector3f(1, 2, 3));
    root->SetHideFlags(1);
    child->SetHideFlags(1);

    // Cloning a component clones its whole game object and returns the copy of that component.
    Object* copy = CloneObject(TransformOf(*root));
    ASSERT_NE(copy, nullptr);
    Transform* copyRoot = static_cast<Transform*>(copy);
    GameObject& copyGo = copyRoot->GetGameObject();
    EXPECT_NE(&copyGo, root);
    EXPECT_STREQ(copyGo.GetName(), "Cube(Clone)");
    EXPECT_EQ(copyRoot->GetParent(), nullptr);
    ASSERT_EQ(copyRoot->GetChildrenCount(), 1);
    Transform& copyChild = copyRoot->GetChild(0);
    EXPECT_NE(&copyChild, &TransformOf(*child));
    EXPECT_EQ(copyChild.GetParent(), copyRoot);
    EXPECT_STREQ(copyChild.GetGameObject().GetName(), "Arm");
    EXPECT_EQ(copyChild.GetGameObject().GetHideFlags(), 0);
    EXPECT_EQ(copyChild.GetLocalPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(copyChild.GetChildrenCount(), 1);
    EXPECT_STREQ(copyChild.GetChild(0).GetGameObject().GetName(), "Hand");
    EXPECT_EQ(TransformOf(*root).GetChildrenCount(), 1);

    DestroyObjectWithChecks(&copyGo, false);
    DestroyObjectWithChecks(root, false);
    StopBatchDeleteThread();
}
TEST(CloneObject, InstantiatedRectTransformRootKeepsThePlacementItWasGiven)
{
    GameObject* panel = CreateGameObject("Panel", "RectTransform", nullptr);
    ASSERT_NE(panel, nullptr);
    UI::RectTransform& source = static_cast<UI::RectTransform&>(TransformOf(*panel));
    ASSERT_EQ(source.GetClassID(), kRectTransformClassID);
    source.SetAnchoredPosition(Vector2f(3, 4));
    source.SetSizeDelta(Vector2f(50, 20));

    Object* copy = InstantiateObject(*panel, Vector3f(10, 20, 5), Quaternionf::identity());
    ASSERT_NE(copy, nullptr);
    GameObject& copyGo = *static_cast<GameObject*>(copy);
    EXPECT_STREQ(copyGo.GetName(), "Panel(Clone)");
    Transform& placed = TransformOf(copyGo);
    EXPECT_EQ(placed.GetClassID(), kRectTransformClassID);
    // The rectangle is brought up to date before the placement, so its awake does not undo it.
    const Vector3f position = placed.GetPosition();
    EXPECT_NEAR(position.x, 10, 1e-5);
    EXPECT_NEAR(position.y, 20, 1e-5);
    EXPECT_NEAR(position.z, 5, 1e-5);
    EXPECT_EQ(static_cast<UI::RectTransform&>(placed).GetSizeDelta(), Vector2f(50, 20));
    EXPECT_EQ(source.GetAnchoredPosition(), Vector2f(3, 4));

    DestroyObjectWithChecks(&copyGo, false);
    DestroyObjectWithChecks(panel, false);
    StopBatchDeleteThread();
}
// A clone of a rectangle below a parent is a root of its own until it is parented, and the
// source's parent lists only its own children.
TEST(CloneObject, ARectTransformCopiedFromBelowAParentComesOutAsARoot)
{
    GameObject* parent = CreateGameObject("List", "RectTransform", nullptr);
    GameObject* row = CreateGameObject("Row", "RectTransform", nullptr);
    GameObject* label = CreateGameObject("Label", "RectTransform", nullptr);
    TransformOf(*row).SetParent(&TransformOf(*parent));
    TransformOf(*label).SetParent(&TransformOf(*row));
    static_cast<UI::RectTransform&>(TransformOf(*row)).SetSizeDelta(Vector2f(80, 20));

    Object* copy = CloneObject(*row);
    ASSERT_NE(copy, nullptr);
    GameObject& copyGo = *static_cast<GameObject*>(copy);
    auto& copyRow = static_cast<UI::RectTransform&>(TransformOf(copyGo));
    EXPECT_EQ(copyRow.GetParent(), nullptr);
    EXPECT_EQ(copyRow.GetSizeDelta(), Vector2f(80, 20)) << "the rectangle's data is copied";
    ASSERT_EQ(copyRow.GetChildrenCount(), 1);
    EXPECT_EQ(copyRow.GetChild(0).GetParent(), &copyRow);
    EXPECT_NE(&copyRow.GetChild(0), &TransformOf(*label));
    EXPECT_EQ(TransformOf(*parent).GetChildrenCount(), 1);

    copyRow.SetParent(&TransformOf(*parent));
    EXPECT_EQ(TransformOf(*parent).GetChildrenCount(), 2);
    EXPECT_EQ(&TransformOf(*parent).GetChild(1), &copyRow);

    DestroyObjectWithChecks(parent, false);
    StopBatchDeleteThread();
}
} // namespace
