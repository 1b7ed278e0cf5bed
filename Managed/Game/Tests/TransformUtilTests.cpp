// The hierarchy operations on live game objects: what each attach keeps and resets, the inverse
// scale (a zero axis logged and read as 1), layers, active flags, the search by name and the
// clearing of children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
namespace te = TovraEngine;
using Game::TransformUtil;
using game_tests::ExpectVectorNear;

class TransformUtils : public game_tests::GameWorld
{
protected:
    te::Transform* Made(const char* name, te::Transform* parent = nullptr)
    {
        te::Transform* transform = Managed(NewGameObject(name))->get_transform();
        if (parent != nullptr)
            transform->SetParent(parent, false);
        return transform;
    }
};

void ExpectRotationNear(te::Quaternion actual, te::Quaternion expected)
{
    // q and -q are one rotation.
    const float sign = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                               actual.w * expected.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y * sign, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z * sign, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w * sign, expected.w, 1e-5f);
}

TEST_F(TransformUtils, AttachUIKeepsTheRotationWhereAttachAndResetGivesTheIdentity)
{
    // The child turned 30° about y under no parent; the parent placed and scaled, not turned, so
    // the kept world rotation is also the local one.
    const float half = float(15.0 * M_PI / 180.0);
    const te::Quaternion turned = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    struct Case
    {
        const char* what;
        void (*attach)(te::Transform*, te::Transform*);
        te::Quaternion rotation;
    };
    for (const Case& c : {Case{"AttachUI", &TransformUtil::AttachUI, turned},
                          Case{"AttachAndReset", &TransformUtil::AttachAndReset, {0, 0, 0, 1}}})
    {
        SCOPED_TRACE(c.what);
        te::Transform* parent = Made("Parent");
        parent->set_position({3, 4, 5});
        parent->set_localScale({2, 2, 2});
        te::Transform* child = Made("Child");
        child->set_position({-1, 7, 2});
        child->set_localScale({3, 0.5f, 1});
        child->set_rotation(turned);
        c.attach(child, parent);
        EXPECT_EQ(child->get_parent(), parent);
        ExpectVectorNear(child->get_localPosition(), {0, 0, 0}, 1e-6f);
        ExpectVectorNear(child->get_localScale(), {1, 1, 1}, 1e-6f);
        ExpectVectorNear(child->get_position(), {3, 4, 5}, 1e-5f);
        ExpectRotationNear(child->get_localRotation(), c.rotation);
        // No parent: the scene root, reset all the same.
        c.attach(child, nullptr);
        EXPECT_EQ(child->get_parent(), nullptr);
        ExpectVectorNear(child->get_localPosition(), {0, 0, 0}, 1e-6f);
        // No child: nothing happens.
        c.attach(nullptr, parent);
    }
}

TEST_F(TransformUtils, AttachWithInverseScaleGivesTheReciprocalOfTheFormerScaleAndOneForAZeroAxis)
{
    struct Case
    {
        te::Vector3 scale, expected;
        std::vector<std::string> zeroAxes;
    };
    const Case cases[] = {
        {{2, 4, 0.5f}, {0.5f, 0.25f, 2}, {}},
        {{-4, 1, 8}, {-0.25f, 1, 0.125f}, {}},
        {{0, 2, 1}, {1, 0.5f, 1}, {"x"}},
        {{0, 0, 0}, {1, 1, 1}, {"x", "y", "z"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        te::Transform* parent = Made("Parent");
        parent->set_position({1, 2, 3});
        te::Transform* child = Made("Scaled");
        child->set_localScale(c.scale);
        child->set_localRotation({0.0f, 0.6f, 0.0f, 0.8f});
        managed_api_tests::ManagedApiLogRecorder log;
        TransformUtil::AttachWithInverseScale(child, parent);
        EXPECT_EQ(child->get_parent(), parent);
        ExpectVectorNear(child->get_localPosition(), {0, 0, 0}, 1e-6f);
        ExpectRotationNear(child->get_localRotation(), {0, 0, 0, 1});
        ExpectVectorNear(child->get_localScale(), c.expected, 1e-6f);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), c.zeroAxes.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(entries[i].logType, 0);
            EXPECT_NE(entries[i].message.find("Scaled has a zero " + c.zeroAxes[i] + " scale"), std::string::npos)
                << entries[i].message;
        }
    }
}

TEST_F(TransformUtils, LayersReachEveryDescendantButTheRoot)
{
    te::Transform* root = Made("Root");
    te::Transform* child = Made("Child", root);
    te::Transform* grandchild = Made("Grandchild", child);
    te::Transform* deeper = Made("Deeper", grandchild);
    te::Transform* second = Made("Second", root);
    TagManager tags(kMemBaseObject);
    tags.Reset();
    tags.RegisterDefaultLayer(9, "Creatures");
    ::Object* previous = GetGlobalManagerSlot(kTagManager);
    SetGlobalManagerSlot(kTagManager, &tags);
    const int32_t layer = 9;
    TransformUtil::SetLayerOnDescendants(root, qorvax::StringNew("Creatures"));
    EXPECT_EQ(root->get_gameObject()->get_layer(), 0);
    for (te::Transform* t : {child, grandchild, deeper, second})
        EXPECT_EQ(t->get_gameObject()->get_layer(), layer) << t->get_name()->ToUTF8();
    TransformUtil::SetLayerOnDescendants(nullptr, qorvax::StringNew("Creatures"));
    SetGlobalManagerSlot(kTagManager, previous);
}

TEST_F(TransformUtils, ActiveFlagsOfAnObjectAndOfDirectChildren)
{
    te::Transform* root = Made("Root");
    te::Transform* child = Made("Child", root);
    te::Transform* grandchild = Made("Grandchild", child);
    EXPECT_TRUE(TransformUtil::IsActive(root->get_gameObject()));
    EXPECT_FALSE(TransformUtil::IsActive(nullptr));
    TransformUtil::SetActive(nullptr, true);
    TransformUtil::SetActive(child->get_gameObject(), false);
    // The own flag, not the hierarchy's.
    EXPECT_FALSE(TransformUtil::IsActive(child->get_gameObject()));
    EXPECT_TRUE(TransformUtil::IsActive(grandchild->get_gameObject()));
    grandchild->get_gameObject()->SetActive(false);
    TransformUtil::SetChildrenActive(root, true);
    EXPECT_TRUE(TransformUtil::IsActive(child->get_gameObject()));
    EXPECT_FALSE(TransformUtil::IsActive(grandchild->get_gameObject()));
    TransformUtil::SetChildrenActive(nullptr, true);
}

TEST_F(TransformUtils, TheSearchByNameIsDepthFirstAndStartsWithTheTransformItself)
{
    te::Transform* root = Made("Target");
    te::Transform* first = Made("First", root);
    te::Transform* firstDeep = Made("Deep", first);
    te::Transform* firstDeeper = Made("Target", firstDeep);
    te::Transform* second = Made("Target", root);
    Made("Deep", second);
    auto find = [](te::Transform* from, const char* name) {
        return TransformUtil::FindDescendantByName(from, qorvax::StringNew(name));
    };
    EXPECT_EQ(find(root, "Target"), root);
    // The earlier child's subtree wins over a later, shallower child.
    EXPECT_EQ(find(first, "Target"), firstDeeper);
    EXPECT_EQ(find(root, "Deep"), firstDeep);
    EXPECT_EQ(find(root, "target"), nullptr);
    EXPECT_EQ(find(root, "Nowhere"), nullptr);
}

TEST_F(TransformUtils, DestroyedChildrenGoAtTheEndOfTheFrame)
{
    te::Transform* root = Made("Root");
    te::Transform* child = Made("Child", root);
    Made("Grandchild", child);
    Made("Second", root);
    TransformUtil::DestroyChildren(root);
    EXPECT_EQ(root->get_childCount(), 2);
    RunFrame();
    EndFrame();
    EXPECT_EQ(root->get_childCount(), 0);
    TransformUtil::DestroyChildren(nullptr);
}
} // namespace
