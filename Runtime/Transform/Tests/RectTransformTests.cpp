#include <gtest/gtest.h>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"

namespace
{
void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

int CountMessages(const char* gameObject, const char* message)
{
    int count = 0;
    for (const RecordedMessage& m : RecordedMessages())
        count += m.gameObject == gameObject && m.message == message;
    return count;
}
} // namespace

TEST_F(TransformFixture, DefaultsUnderAPlainTransform)
{
    Transform* parent = Make("parent");
    UI::RectTransform* rect = MakeRect("rect", parent);
    rect->SetLocalPosition(Vector3f(0, 0, 7));
    ExpectRect(rect->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(0, 0, 7));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(rect->HasTransformChangedReceivers());
}

TEST_F(TransformFixture, StretchedChildFillsItsParent)
{
    UI::RectTransform* canvas = MakeRect("canvas");
    canvas->SetSizeDelta(Vector2f(800, 600));
    ExpectRect(canvas->GetRect(), -400, -300, 800, 600);

    UI::RectTransform* panel = MakeRect("panel", canvas);
    // Only z: x and y follow from the rectangle.
    panel->SetLocalPosition(Vector3f(panel->GetLocalPosition().x, panel->GetLocalPosition().y, 2));
    panel->SetAnchorMin(Vector2f(0, 0));
    panel->SetAnchorMax(Vector2f(1, 1));
    panel->SetSizeDelta(Vector2f(0, 0));
    ExpectRect(panel->GetRect(), -400, -300, 800, 600);
    EXPECT_EQ(panel->GetLocalPosition(), Vector3f(0, 0, 2));
    EXPECT_EQ(panel->GetAnchoredPosition(), Vector2f(0, 0));
}

TEST_F(TransformFixture, ApproximatelyEqualValuesChangeNothing)
{
    UI::RectTransform* rect = MakeRect("rect", nullptr, true);
    rect->GetRect();
    Settle();
    rect->SetSizeDelta(Vector2f(100.00005f, 100));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_TRUE(RecordedMessages().empty());
    rect->SetSizeDelta(Vector2f(100.001f, 100));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100.001f, 100));
    EXPECT_EQ(CountMessages("rect", "OnRectTransformDimensionsChange"), 1);

    // The tolerance grows with the magnitude.
    EXPECT_TRUE(UI::CompareApproximately(Vector2f(100000, 0), Vector2f(100000.05f, 0)));
    EXPECT_FALSE(UI::CompareApproximately(Vector2f(1, 0), Vector2f(1.0001f, 0)));
}

TEST_F(TransformFixture, MovingTheWorldPositionMovesTheAnchoredPosition)
{
    UI::RectTransform* canvas = MakeRect("canvas");
    canvas->SetSizeDelta(Vector2f(800, 600));
    UI::RectTransform* button = MakeRect("button", canvas, true);
    button->SetAnchoredPosition(Vector2f(20, 30));
    const Rectf before = button->GetRect();
    Settle();

    button->SetPosition(button->GetPosition() + Vector3f(10, 0, 0));
    EXPECT_NEAR(button->GetAnchoredPosition().x, 30, 1e-4f);
    EXPECT_NEAR(button->GetAnchoredPosition().y, 30, 1e-4f);
    EXPECT_FLOAT_EQ(button->GetRect().width, before.width);
    EXPECT_FLOAT_EQ(button->GetRect().height, before.height);
    // The position written back by the rectangle is flagged and not fed back.
    EXPECT_EQ(RecordedMessages().front(), (RecordedMessage{"button", "OnTransformChanged", 0x01}));
}

TEST_F(TransformFixture, ReparentKeepingThePoseRestoresSizeAndWorldPosition)
{
    UI::RectTransform* canvas = MakeRect("canvas");
    canvas->SetSizeDelta(Vector2f(800, 600));
    UI::RectTransform* left = MakeRect("left", canvas);
    left->SetAnchorMin(Vector2f(0, 0));
    left->SetAnchorMax(Vector2f(0.5f, 1));
    left->SetSizeDelta(Vector2f(0, 0));
    UI::RectTransform* right = MakeRect("right", canvas);
    right->SetAnchorMin(Vector2f(0.5f, 0));
    right->SetAnchorMax(Vector2f(1, 0.5f));
    right->SetSizeDelta(Vector2f(-20, -20));

    UI::RectTransform* item = MakeRect("item", left);
    item->SetAnchorMin(Vector2f(0, 0));
    item->SetAnchorMax(Vector2f(1, 1));
    item->SetSizeDelta(Vector2f(-10, -40));
    item->SetAnchoredPosition(Vector2f(5, -7));
    const Rectf before = item->GetRect();
    const Vector3f worldBefore = item->GetPosition();

    ASSERT_TRUE(item->SetParent(right, true));
    EXPECT_NEAR(item->GetRect().width, before.width, 1e-3f);
    EXPECT_NEAR(item->GetRect().height, before.height, 1e-3f);
    const Vector3f worldAfter = item->GetPosition();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(worldAfter[i], worldBefore[i], 1e-3f);
}

TEST_F(TransformFixture, DeepestRectanglesHearOfNewSizesFirst)
{
    UI::RectTransform* root = MakeRect("root", nullptr, true);
    UI::RectTransform* middle = MakeRect("middle", root, true);
    middle->SetAnchorMin(Vector2f(0, 0));
    middle->SetAnchorMax(Vector2f(1, 1));
    UI::RectTransform* leaf = MakeRect("leaf", middle, true);
    leaf->SetAnchorMin(Vector2f(0, 0));
    leaf->SetAnchorMax(Vector2f(1, 1));
    UI::RectTransform* fixed = MakeRect("fixed", middle, true);
    Settle();

    root->SetSizeDelta(Vector2f(300, 200));
    std::vector<std::string> order;
    for (const RecordedMessage& m : RecordedMessages())
        if (m.message == "OnRectTransformDimensionsChange")
            order.push_back(m.gameObject);
    // The fixed-size child keeps its rectangle and hears nothing.
    const std::vector<std::string> expected = {"leaf", "middle", "root"};
    EXPECT_EQ(order, expected);
    (void)fixed;
}

TEST_F(TransformFixture, ParentChangeRecomputesTheRectangle)
{
    UI::RectTransform* wide = MakeRect("wide");
    wide->SetSizeDelta(Vector2f(1000, 100));
    UI::RectTransform* narrow = MakeRect("narrow");
    narrow->SetSizeDelta(Vector2f(10, 100));
    UI::RectTransform* stretched = MakeRect("stretched", wide);
    stretched->SetAnchorMin(Vector2f(0, 0));
    stretched->SetAnchorMax(Vector2f(1, 1));
    stretched->SetSizeDelta(Vector2f(0, 0));
    EXPECT_FLOAT_EQ(stretched->GetRect().width, 1000);
    ASSERT_TRUE(stretched->SetParent(narrow, false));
    EXPECT_FLOAT_EQ(stretched->GetRect().width, 10);
}

TEST_F(TransformFixture, RemovingTheComponentTellsTheHierarchy)
{
    UI::RectTransform* root = MakeRect("root", nullptr, true);
    MakeRect("child", root, true);
    Settle();
    root->Deactivate(1);
    EXPECT_EQ(CountMessages("root", "OnRectTransformRemoved"), 1);
    EXPECT_EQ(CountMessages("child", "OnRectTransformRemoved"), 1);
    RecordedMessages().clear();
    root->Deactivate(0);
    EXPECT_TRUE(RecordedMessages().empty());
}

namespace
{
struct NameTransfer
{
    std::vector<std::string> names;
    int flags = int(Transform::kTransferSkipHierarchy) | int(kTransferCopyObject);
    static constexpr bool IsReading() { return false; }
    int GetFlags() const { return flags; }
    template <class T>
    void Transfer(T&, const char* name, int = 0)
    {
        names.push_back(name);
    }
    template <class T>
    void TransferPPtr(T&, const char* name, int = 0)
    {
        names.push_back(name);
    }
    template <class T>
    void TransferArray(T&, const char* name, int = 0)
    {
        names.push_back(name);
    }
};
} // namespace

TEST_F(TransformFixture, TransferListsTheRectFieldsAfterTheTransform)
{
    UI::RectTransform* rect = MakeRect("rect");
    NameTransfer transfer;
    rect->Transfer(transfer);
    const std::vector<std::string> expected = {"m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                               "m_AnchorMin",     "m_AnchorMax",     "m_AnchoredPosition",
                                               "m_SizeDelta",     "m_Pivot"};
    EXPECT_EQ(transfer.names, expected);

    transfer.names.clear();
    transfer.flags = 0;
    rect->Transform::Transfer(transfer);
    const std::vector<std::string> withLinks = {"m_GameObject",  "m_LocalRotation", "m_LocalPosition",
                                                "m_LocalScale", "m_Children",      "m_Father"};
    EXPECT_EQ(transfer.names, withLinks);
}

namespace
{
bool gHasSprite = false;
bool SpriteQuery(Component&, Rectf& rect, float& pixelsPerUnit, Vector2f& boundsMin)
{
    if (!gHasSprite)
        return false;
    rect = Rectf(0, 0, 64, 32);
    pixelsPerUnit = 32;
    boundsMin = Vector2f(-1, -0.25f);
    return true;
}

// Stands in for a sprite renderer, which the rendering side has not built yet.
class SpriteRendererStandIn : public Component
{
public:
    explicit SpriteRendererStandIn(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return 212; }
};

int gReapplied = 0;
void CountReapply(UI::RectTransform&)
{
    ++gReapplied;
}
} // namespace

TEST_F(TransformFixture, FullResetTakesItsSizeFromTheSprite)
{
    SetRectTransformSpriteQuery(&SpriteQuery);
    UI::RectTransform* plain = MakeRect("plain");
    plain->FullReset();
    EXPECT_EQ(plain->GetSizeDelta(), Vector2f(100, 100));

    UI::RectTransform* rect = MakeRect("sprite");
    Component* renderer = NewObjectWithLabel<SpriteRendererStandIn>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(renderer);
    rect->GetGameObject().AddComponentInternal(renderer);

    gHasSprite = false;
    rect->FullReset();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1));
    gHasSprite = true;
    rect->FullReset();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(2, 1));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.25f));
    SetRectTransformSpriteQuery(nullptr);

    rect->Reset();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
}

TEST_F(TransformFixture, DrivenPropertiesAreReappliedOnlyWithTheScriptingManager)
{
    SetReapplyDrivenPropertiesFunction(&CountReapply);
    UI::RectTransform* rect = MakeRect("rect");
    gReapplied = 0;
    rect->AwakeAfterLoad(kDefaultAwakeMode);
    rect->Deactivate(0);
    EXPECT_EQ(gReapplied, 0);

    Object* scripting = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    SetGlobalManagerSlot(kQorvaxManager, scripting);
    rect->AwakeAfterLoad(kDefaultAwakeMode);
    rect->Deactivate(0);
    EXPECT_EQ(gReapplied, 2);
    SetGlobalManagerSlot(kQorvaxManager, nullptr);
    Object::DeleteObjectNow(scripting);
    SetReapplyDrivenPropertiesFunction(nullptr);
    EXPECT_EQ(rect->GetDrivingObject(), nullptr);
}
