#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Transform/Tests/TransformTestSupport.h"

namespace
{
RecordedMessage Changed(const char* name, int mask)
{
    return RecordedMessage{name, "OnTransformChanged", mask};
}
RecordedMessage Message(const char* name, const char* message)
{
    return RecordedMessage{name, message, -1};
}

// Only the OnTransformChanged entries, for tests about masks alone.
std::vector<RecordedMessage> ChangesOnly()
{
    std::vector<RecordedMessage> changes;
    for (const RecordedMessage& m : RecordedMessages())
        if (m.message == "OnTransformChanged")
            changes.push_back(m);
    return changes;
}

SceneRootList* gActiveScene = nullptr;
SceneRootList* gLoadingScene = nullptr;
SceneRootList* ActiveScene()
{
    return gActiveScene;
}
SceneRootList* LoadingScene()
{
    return gLoadingScene;
}

struct ScopedScenes
{
    SceneRootList active, loading;
    ScopedScenes()
    {
        gActiveScene = &active;
        SetSceneRootListQueries(&ActiveScene, &LoadingScene);
    }
    ~ScopedScenes()
    {
        SetSceneRootListQueries(nullptr, nullptr);
        gActiveScene = gLoadingScene = nullptr;
    }
};
} // namespace

TEST_F(TransformFixture, ScaleKindsFollowTheTolerance)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    };
    const Case cases[] = {
        {{1.00005f, 1.0f, 0.99995f}, 0}, {{2, 2, 2}, 1},  {{-2, -2, -2}, 6},
        {{1, 2, 3}, 2},                  {{1, 2, -3}, 6}, {{-1, -2, -3}, 6},
    };
    Transform* t = Make("t");
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetScaleKind(), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformFixture, MirrorBitIsTheParityOfMirroredAncestors)
{
    Transform* grandparent = Make("g");
    Transform* parent = Make("p", grandparent);
    Transform* child = Make("c", parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f m;
    EXPECT_EQ(child->GetLocalToWorldMatrix(m) & 4, 4);
    grandparent->SetLocalScale(Vector3f(1, 1, -1));
    EXPECT_EQ(child->GetLocalToWorldMatrix(m) & 4, 0);
    Vector3f p;
    Quaternionf q;
    EXPECT_EQ(child->GetPositionRotationAndTransformType(p, q), 2);
}

TEST_F(TransformFixture, ChangeMasksSeenByTheRecorders)
{
    Transform* a = Make("a", nullptr, true);
    Transform* b = Make("b", a, true);
    Transform* c = Make("c", nullptr, true);
    Settle();

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<RecordedMessage> expected;
    };
    const Step steps[] = {
        {"position", [&] { a->SetLocalPosition(Vector3f(1, 0, 0)); }, {Changed("a", 0x01), Changed("b", 0x101)}},
        {"same position", [&] { a->SetLocalPosition(Vector3f(1, 0, 0)); }, {}},
        {"rotation", [&] { b->SetLocalRotationNormalized(Quaternionf(0, 1, 0, 1)); }, {Changed("b", 0x02)}},
        {"scale", [&] { a->SetLocalScale(Vector3f(2, 2, 2)); }, {Changed("a", 0x0B), Changed("b", 0x10B)}},
        {"trs without scale",
         [&] { a->SetLocalTRS(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2)); },
         {Changed("a", 0x03), Changed("b", 0x103)}},
        {"world position and rotation",
         [&] { b->SetPositionAndRotation(Vector3f(3, 3, 3), Quaternionf(0, 0, 0, 1)); },
         {Changed("b", 0x03)}},
        {"rotate around", [&] { a->RotateAround(Vector3f(0, 1, 0), 0.5f); }, {Changed("a", 0x02), Changed("b", 0x103)}},
        {"tiny axis", [&] { a->RotateAround(Vector3f(0.003f, 0, 0), 0.5f); }, {}},
        {"deferred on the child",
         [&] {
             b->SetLocalPositionDeferred(Vector3f(9, 9, 9));
             a->SendPendingChanges();
         },
         {Changed("b", 0x01)}},
        {"deferred below the sender",
         [&] {
             b->SetLocalScaleDeferred(Vector3f(3, 3, 3));
             a->SetLocalPosition(Vector3f(5, 5, 5));
         },
         // The child's own pending bits are sent with the inherited ones, without the ancestor bit.
         {Changed("a", 0x01), Changed("b", 0x09)}},
        {"deferred below the tolerance", [&] {
             b->SetLocalPositionDeferred(b->GetLocalPosition() + Vector3f(0.000001f, 0, 0));
             a->SendPendingChanges();
         },
         {}},
        {"reparent keeping the pose",
         [&] { EXPECT_TRUE(b->SetParent(c, true)); },
         {Message("b", "OnBeforeTransformParentChanged"), Changed("b", 0x20),
          Message("b", "OnTransformParentChanged"), Message("a", "OnTransformChildrenChanged"),
          Message("c", "OnTransformChildrenChanged")}},
        {"reparent with local values",
         [&] { EXPECT_TRUE(b->SetParent(a, false)); },
         {Message("b", "OnBeforeTransformParentChanged"), Changed("b", 0x2B),
          Message("b", "OnTransformParentChanged"), Message("c", "OnTransformChildrenChanged"),
          Message("a", "OnTransformChildrenChanged")}},
        {"same parent", [&] { EXPECT_TRUE(b->SetParent(a, false)); }, {}},
        {"cycle", [&] { EXPECT_FALSE(a->SetParent(b, false)); }, {}},
        {"itself", [&] { EXPECT_FALSE(a->SetParent(a, false)); }, {}},
    };
    for (const Step& step : steps)
    {
        RecordedMessages().clear();
        step.act();
        EXPECT_EQ(RecordedMessages(), step.expected) << step.what;
    }
}

TEST_F(TransformFixture, ParentChangeReachesTheSubtreeAndSiblingOrderOnlyTheMover)
{
    Transform* root = Make("root", nullptr, true);
    Transform* mover = Make("mover", nullptr, true);
    Make("below", mover, true);
    Make("first", root, true);
    Make("second", root, true);
    Settle();

    EXPECT_TRUE(mover->SetParent(root, true));
    const std::vector<RecordedMessage> expected = {
        Message("mover", "OnBeforeTransformParentChanged"), Message("below", "OnBeforeTransformParentChanged"),
        Changed("mover", 0x20),   Message("mover", "OnTransformParentChanged"),
        Changed("below", 0x121),  Message("below", "OnTransformParentChanged"),
        Message("root", "OnTransformChildrenChanged"),
    };
    EXPECT_EQ(RecordedMessages(), expected);

    RecordedMessages().clear();
    mover->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0).GetName(), std::string("mover"));
    const std::vector<RecordedMessage> reorder = {
        Changed("mover", 0x80), Message("mover", "OnTransformParentChanged"),
        Changed("below", 0x181), Message("below", "OnTransformParentChanged"),
    };
    EXPECT_EQ(RecordedMessages(), reorder);

    RecordedMessages().clear();
    mover->SetSiblingIndex(0);
    EXPECT_TRUE(RecordedMessages().empty());
    mover->SetSiblingIndex(100);
    EXPECT_EQ(root->GetChild(2).GetName(), std::string("mover"));
    EXPECT_EQ(mover->GetSiblingIndex(), 2);
}

TEST_F(TransformFixture, SiblingOrderWithoutReceiversSendsNothing)
{
    Transform* root = Make("root", nullptr, true);
    Transform* quiet = Make("quiet", root);
    Make("other", root, true);
    Settle();
    quiet->SetSiblingIndex(1);
    EXPECT_TRUE(ChangesOnly().empty());
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(TransformFixture, KeepingTheWorldPoseUnderRotatedScaledParents)
{
    Transform* from = Make("from");
    from->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0.2f, 0.3f, 0.1f, 0.9f), Vector3f(2, 2, 2));
    Transform* to = Make("to");
    to->SetLocalTRS(Vector3f(-4, 0, 1), Quaternionf(0.5f, -0.1f, 0.3f, 0.7f), Vector3f(0.5f, 0.5f, 0.5f));
    Transform* t = Make("t", from);
    t->SetLocalTRS(Vector3f(0.5f, 1, -1), Quaternionf(0, 0.7f, 0, 0.7f), Vector3f(1, 1, 1));

    Vector3f p0;
    Quaternionf q0;
    t->GetPositionAndRotation(p0, q0);
    const Vector3f scale0 = t->GetWorldScaleDiagonal();
    ASSERT_TRUE(t->SetParent(to, true));
    Vector3f p1;
    Quaternionf q1;
    t->GetPositionAndRotation(p1, q1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(p1[i], p0[i], 1e-4f);
        EXPECT_NEAR(t->GetWorldScaleDiagonal()[i], scale0[i], 1e-4f);
    }
    EXPECT_NEAR(std::fabs(Dot(q0, q1)), 1.0f, 1e-5f);
    EXPECT_NEAR(t->GetLocalScale().x, 4.0f, 1e-4f);
}

TEST_F(TransformFixture, ValueEdgeCases)
{
    Transform* parent = Make("parent");
    Transform* t = Make("t", parent);
    parent->SetLocalScale(Vector3f(0, 1, 1));
    EXPECT_EQ(parent->InverseTransformPoint(Vector3f(5, 2, 3)).x, 0.0f);

    t->SetRotationNormalized(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    Transform* root = Make("root");
    root->SetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(root->GetLocalRotation(), Quaternionf(0, 0, 0, 0));

    root->SetLocalRotationNormalized(Quaternionf(0, 0, 0, 1));
    root->SetLocalEulerAngles(Vector3f(10, 20, 30));
    const Vector3f euler = root->GetLocalEulerAngles();
    EXPECT_NEAR(euler.x, 10, 1e-3f);
    EXPECT_NEAR(euler.y, 20, 1e-3f);
    EXPECT_NEAR(euler.z, 30, 1e-3f);
    root->SetLocalEulerAngles(Vector3f(-10, 0, 0));
    EXPECT_NEAR(root->GetLocalEulerAngles().x, 350, 1e-3f);

    Transform* mover = Make("mover");
    mover->SetLocalRotationNormalized(Quaternionf(0, 0.38268343f, 0, 0.9238795f));
    mover->MoveLocalPointTo(Vector3f(10, 0, 0), Vector3f(0, 0, 1));
    const Vector3f moved = mover->TransformPoint(Vector3f(0, 0, 1));
    EXPECT_NEAR(moved.x, 10, 1e-4f);
    EXPECT_NEAR(moved.y, 0, 1e-4f);
    EXPECT_NEAR(moved.z, 0, 1e-4f);
}

TEST_F(TransformFixture, RootListsFollowTheFather)
{
    ScopedScenes scenes;
    SceneRootList other;
    Transform* root = Make("root");
    Transform* host = Make("host");
    LinkTransformToSceneRoots(other, *root);
    ASSERT_TRUE(root->IsInSceneRootList());

    ASSERT_TRUE(root->SetParent(host, true));
    EXPECT_FALSE(root->IsInSceneRootList());
    EXPECT_TRUE(other.empty());

    // Back to a root: the active scene, not the one it came from.
    const int activeRoots = scenes.active.size();
    ASSERT_TRUE(root->SetParent(nullptr, true));
    EXPECT_EQ(root->GetSceneRootList(), &scenes.active);
    EXPECT_EQ(scenes.active.size(), activeRoots + 1);
    EXPECT_TRUE(other.empty());

    // Loading links a root into the scene being loaded, else the active scene.
    Transform* loaded = Make("loaded");
    EXPECT_EQ(loaded->GetSceneRootList(), &scenes.active);
    loaded->UnlinkFromSceneRootList();
    gLoadingScene = &scenes.loading;
    loaded->AwakeAfterLoad(kDefaultAwakeMode);
    EXPECT_EQ(loaded->GetSceneRootList(), &scenes.loading);
    gLoadingScene = nullptr;
    loaded->CleanupBeforeDestroy();
    EXPECT_TRUE(scenes.loading.empty());
}

TEST_F(TransformFixture, RemovingFromTheParentLeavesNoFatherBehind)
{
    Transform* parent = Make("parent", nullptr, true);
    Transform* child = Make("child", parent, true);
    Make("sibling", parent);
    Settle();

    child->RemoveFromParent(true);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildrenCount(), 1);
    const std::vector<RecordedMessage> expected = {
        Message("child", "OnBeforeTransformParentChanged"), Changed("child", 0x20),
        Message("child", "OnTransformParentChanged"), Message("parent", "OnTransformChildrenChanged"),
    };
    EXPECT_EQ(RecordedMessages(), expected);
    // Nothing dangles: re-parenting and world queries work on the detached Transform.
    EXPECT_TRUE(child->SetParent(parent, true));
    EXPECT_EQ(parent->GetChildrenCount(), 2);
}

TEST_F(TransformFixture, ACopyWithAOneSidedFatherStartsAsARoot)
{
    Transform* parent = Make("parent");
    Transform* source = Make("source", parent);
    Transform* copy = Make("copy");
    copy->SetParentInternal(parent);
    EXPECT_TRUE(copy->DropFatherNotListingThis());
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_FALSE(source->DropFatherNotListingThis());
    EXPECT_EQ(source->GetParent(), parent);
}

TEST_F(TransformFixture, PathLookup)
{
    Transform* r = Make("r");
    Transform* a = Make("a", r);
    Transform* b = Make("b", a);
    Transform* x = Make("x", r);
    Make("ab", r);
    EXPECT_EQ(r->FindByPath("a/b"), b);
    EXPECT_EQ(r->FindByPath(""), r);
    EXPECT_EQ(a->FindByPath("../x"), x);
    EXPECT_EQ(b->FindByPath(".."), a);
    EXPECT_EQ(r->FindByPath(".."), nullptr);
    EXPECT_EQ(r->FindByPath("a/c"), nullptr);
    EXPECT_EQ(r->FindByPath("A"), nullptr);
    EXPECT_EQ(b->FindByPath("/r/a"), a);
    EXPECT_EQ(Transform::FindByRootPath("/r/a/b"), b);
    EXPECT_EQ(Transform::FindByRootPath("rx/a"), nullptr);
    EXPECT_EQ(Transform::FindByRootPath("/a"), nullptr);
    EXPECT_EQ(Transform::FindByRootPath("a/b"), b);
    EXPECT_EQ(Transform::FindByRootPath("/"), nullptr);

    a->GetGameObject().SetActive(false);
    EXPECT_EQ(r->FindByPath("a/b", true), nullptr);
    EXPECT_EQ(r->FindByPath("a/b", false), b);

    EXPECT_EQ(b->GetPathFrom(r), "a/b");
    EXPECT_EQ(b->GetPathFrom(nullptr), "r/a/b");
    EXPECT_EQ(b->GetPathFrom(b), "");
}

TEST_F(TransformFixture, ConsistencyRepairsLoadedLinks)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child", parent);
    Transform* stranger = Make("stranger");
    Transform* otherParent = Make("otherParent");
    stranger->SetParentInternal(otherParent);
    Transform::TransformList& children = parent->GetChildrenInternal();
    children.clear();
    children.push_back(nullptr);
    children.push_back(child);
    children.push_back(stranger);
    children.push_back(child);

    Transform* orphan = Make("orphan");
    orphan->SetParentInternal(parent);

    TransformLogCapture log;
    parent->CheckConsistency();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], child);
    const std::vector<std::string> expected = {
        "CheckConsistency: Transform child can't be loaded",
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
        "CheckConsistency: Transform child has another parent",
    };
    EXPECT_EQ(log.Messages(), expected);

    orphan->CheckConsistency();
    EXPECT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1], orphan);
    stranger->SetParentInternal(nullptr);
}

TEST_F(TransformFixture, ConsistencyCutsAFatherLoop)
{
    // a -> b -> c -> b: c's check must finish although its chain loops above it, and b's check cuts it.
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    a->SetParentInternal(b);
    b->SetParentInternal(c);
    c->SetParentInternal(b);
    b->GetChildrenInternal().push_back(a);
    b->GetChildrenInternal().push_back(c);
    c->GetChildrenInternal().push_back(b);

    TransformLogCapture log;
    a->CheckConsistency();
    EXPECT_TRUE(log.Messages().empty());
    b->CheckConsistency();
    const std::vector<std::string> expected = {"CheckConsistency: Transform is its own ancestor; detached from its parent"};
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_TRUE(c->GetChildrenInternal().empty());
    c->CheckConsistency();
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(a->GetParent(), b);
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(b->GetChildrenInternal().size(), 2u);
    b->InvalidateCachedMatrices();
}

TEST_F(TransformFixture, ConsistencyRepairsLoadedValues)
{
    Transform* t = Make("t");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    t->SetLocalTRS(Vector3f(nan, 2, inf), Quaternionf(0, 0, 0, 2), Vector3f(1, -inf, 1));
    t->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    t->CheckConsistency();
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(0, 2, 0));
    EXPECT_EQ(t->GetLocalScale(), Vector3f(1, 0, 1));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
}

namespace
{
// Re-parents its own Transform while its game object is being deactivated.
class ReparentOnDeactivate : public Component
{
public:
    explicit ReparentOnDeactivate(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return 54; }
    void Deactivate(int) override
    {
        Transform* own = static_cast<Transform*>(GetGameObject().QueryTransform());
        result = own->SetParent(target, true);
    }
    Transform* target = nullptr;
    bool result = true;
};
} // namespace

TEST_F(TransformFixture, ReparentingIsRefusedWhileAHierarchyActivates)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child", parent);
    Transform* elsewhere = Make("elsewhere");
    ReparentOnDeactivate* component = NewObjectWithLabel<ReparentOnDeactivate>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(component);
    child->GetGameObject().AddComponentInternal(component);
    component->target = elsewhere;

    TransformLogCapture log;
    parent->GetGameObject().SetActive(false);
    EXPECT_FALSE(component->result);
    EXPECT_EQ(child->GetParent(), parent);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Cannot change GameObject hierarchy while activating or deactivating the parent.");
}

TEST_F(TransformFixture, ResetAndLoadingSendTheirMasks)
{
    Transform* parent = Make("parent", nullptr, true);
    Transform* t = Make("t", parent, true);
    t->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 1, 0, 1), Vector3f(2, 3, 4));
    Settle();
    t->Reset();
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(t->GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(t->GetScaleKind(), 0);
    EXPECT_EQ(ChangesOnly(), std::vector<RecordedMessage>{Changed("t", 0x0B)});

    RecordedMessages().clear();
    parent->AwakeAfterLoad(kDefaultAwakeMode);
    EXPECT_EQ(ChangesOnly(), (std::vector<RecordedMessage>{Changed("parent", 0x4B), Changed("t", 0x14B)}));
    RecordedMessages().clear();
    parent->AwakeAfterLoad(kActivateAwakeMode);
    EXPECT_TRUE(RecordedMessages().empty());
}
