// World anchors, floating labels and the mini-map on live objects under the HUD world's
// orthographic camera (10 units high, looking along +z from z = -10): which targets count as on
// screen, where an anchor lands on the canvas, the frames it skips, its pooled labels, a unit
// anchor that outlives its unit, and the mini-map's markers.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/Game/Screens/UIMiniMap.h"
#include "Managed/Game/Screens/UIWorldAnchor.h"
#include "Managed/Game/Screens/UIWorldLabelRoot.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/HudTestWorld.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitMover.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;

// A unit that only stands where its object is.
class MappedCreature : public Game::PlayerCreature
{
public:
    bool Init(Game::UnitDataRecord*, qorvax::Object*, float, float, float, float, float, float, float) override
    {
        return true;
    }
    void ChangeState(int32_t, qorvax::Object*) override {}
    QORVAX_CLASS(MappedCreature, Game::PlayerCreature, "UITests.dll", "UITests", "MappedCreature")
    {
        c.VirtualMethod("Init", &MappedCreature::Init);
        c.VirtualMethod("ChangeState", &MappedCreature::ChangeState);
    }
};
const ui_tests::UITestClass kMappedCreature{&qorvax::ClassOf<MappedCreature>};

void ExpectAnchorVector(te::Vector3 actual, te::Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class WorldAnchors : public game_tests::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_RootObject = &NewUIObject("LabelRoot");
        root = AddScript<Game::UIWorldLabelRoot>(*m_RootObject);
        root->uiCamera = camera;
    }
    void TearDown() override
    {
        if (m_Resources != nullptr)
        {
            SetGlobalManagerSlot(kResourceManager, nullptr);
            Object::DeleteObjectNow(m_Resources);
        }
        HudWorld::TearDown();
    }
    te::GameObject* ManagedObject(Tovra::GameObject& go) { return Managed<te::GameObject>(go); }
    te::GameObject* LabelPrefab(const char* name)
    {
        Tovra::GameObject& go = NewUIObject(name);
        auto* label = AddScript<Game::UIFloatingLabel>(go);
        Tovra::GameObject& text = NewUIObject("Text", &go);
        AddEngineComponent(text, UI::CanvasRenderer::kClassID);
        label->text = AddScript<te::UI::Text>(text);
        go.SetActive(false);
        return ManagedObject(go);
    }
    Game::UIWorldAnchor* NewAnchor()
    {
        Tovra::GameObject& go = NewUIObject("Anchor", m_RootObject);
        auto* anchor = AddScript<Game::UIWorldAnchor>(go);
        anchor->contentParent = ManagedObject(NewUIObject("Content", &go))->get_transform();
        anchor->worldCamera = camera;
        return anchor;
    }
    MappedCreature* NewUnit(float x, float y, float z)
    {
        auto* unit = AddScript<MappedCreature>(NewGameObject("Unit"), false);
        unit->get_transform()->set_position({x, y, z});
        unit->mover = qorvax::New<Game::UnitMover>(unit, qorvax::New<Game::StraightMotion>());
        return unit;
    }
    bool ContentShown(Game::UIWorldAnchor* anchor) { return anchor->contentParent->get_gameObject()->get_activeSelf(); }

    Game::UIWorldLabelRoot* root = nullptr;
    Tovra::GameObject* m_RootObject = nullptr;
    ResourceManager* m_Resources = nullptr;
};

TEST_F(WorldAnchors, ATargetIsOnScreenStrictlyInsideTheViewport)
{
    te::Camera* perspective = NewCamera("Perspective", Vector3f(0, 0, -10), 0, false);
    // The orthographic view spans y from -5 to 5 at any depth; the perspective one looks along +z.
    struct Case
    {
        te::Camera* camera;
        te::Vector3 target;
        bool shown;
    };
    const Case cases[] = {
        {camera, {0, 0, 0}, true},    {camera, {0, 4.9f, 0}, true},     {camera, {0, 5, 0}, false},
        {camera, {0, -5, 0}, false},  {camera, {0, 0, -20}, true},      {camera, {30, 0, 0}, false},
        {perspective, {0, 0, 0}, true}, {perspective, {0, 0, -20}, false}, {perspective, {0, 0, -10}, false},
    };
    for (const Case& c : cases)
    {
        Game::UIWorldAnchor* anchor = NewAnchor();
        anchor->worldCamera = c.camera;
        anchor->Initialize(0);
        EXPECT_FALSE(ContentShown(anchor));
        anchor->SetTarget(c.target);
        anchor->UpdateScreenPosition();
        const std::string what = std::to_string(c.target.x) + " " + std::to_string(c.target.y) + " " +
                                 std::to_string(c.target.z) + (c.camera == camera ? " ortho" : " perspective");
        EXPECT_EQ(anchor->IsShown(), c.shown) << what;
        EXPECT_EQ(ContentShown(anchor), c.shown) << what;
    }
}

TEST_F(WorldAnchors, ATargetOnTheViewportsLeftOrRightEdgeIsHidden)
{
    // 3.75 high each side of the middle at the screen's 4:3: 5 wide each side.
    camera->set_orthographicSize(3.75f);
    const struct
    {
        float x;
        bool shown;
    } cases[] = {{-5, false}, {5, false}, {-4.9f, true}, {4.9f, true}};
    for (const auto& c : cases)
    {
        Game::UIWorldAnchor* anchor = NewAnchor();
        anchor->SetTarget({c.x, 0, 0});
        anchor->UpdateScreenPosition();
        EXPECT_EQ(anchor->IsShown(), c.shown) << c.x;
    }
}

TEST_F(WorldAnchors, AnAnchorLandsUnderItsTargetAndSkipsFramesWithoutMovement)
{
    Game::UIWorldAnchor* anchor = NewAnchor();
    anchor->SetTarget({2, 3, 0});
    anchor->UpdateScreenPosition();
    // The UI camera is the world camera and the root sits at the origin: the canvas point is the
    // target's own x and y.
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {2, 3, 0}, "placed");
    anchor->get_transform()->set_localPosition({9, 9, 9});
    anchor->UpdateScreenPosition();
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {9, 9, 9}, "nothing moved");
    camera->get_transform()->set_position({1, 0, -10});
    anchor->UpdateScreenPosition();
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {2, 3, 0}, "the camera moved");
    // A target past the edge hides the content and leaves the anchor where it was.
    anchor->SetTarget({0, 8, 0});
    anchor->UpdateScreenPosition();
    EXPECT_FALSE(ContentShown(anchor));
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {2, 3, 0}, "hidden");
    // Without a world camera nothing happens; placing at the target takes the main camera.
    anchor->worldCamera = nullptr;
    anchor->SetTarget({0, 0, 0});
    anchor->UpdateScreenPosition();
    EXPECT_FALSE(ContentShown(anchor));
    te::Camera* main = NewCamera("Main", Vector3f(0, 0, -10), 0, true, true);
    anchor->PlaceAtTarget();
    EXPECT_EQ(anchor->worldCamera, main);
    ExpectAnchorVector(anchor->get_transform()->get_position(), {0, 0, 0}, "at the target");
}

TEST_F(WorldAnchors, TextsReuseTheFirstFreeLabelOfTheirKind)
{
    root->firstLabelPrefab = LabelPrefab("First");
    root->secondLabelPrefab = LabelPrefab("Second");
    Game::UIWorldAnchor* anchor = NewAnchor();
    anchor->ShowText(qorvax::StringNew("a"), false);
    anchor->ShowText(qorvax::StringNew("b"), false);
    anchor->ShowText(qorvax::StringNew("c"), true);
    ASSERT_EQ(anchor->firstLabels->get_Count(), 2);
    ASSERT_EQ(anchor->secondLabels->get_Count(), 1);
    Game::UIFloatingLabel* first = anchor->firstLabels->get_Item(0);
    Game::UIFloatingLabel* second = anchor->firstLabels->get_Item(1);
    EXPECT_EQ(qorvax::StringToUTF8(second->text->get_text()), "b");
    EXPECT_EQ(first->get_transform()->get_parent(), anchor->contentParent);
    EXPECT_FALSE(Game::UIWorldAnchor::IsLabelFree(first));

    // Both first-kind labels free: the first in pool order is reused.
    first->get_transform()->set_localPosition({5, 5, 0});
    first->HideLabel();
    second->HideLabel();
    anchor->ShowText(qorvax::StringNew("d"), false);
    EXPECT_EQ(anchor->firstLabels->get_Count(), 2);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(qorvax::StringToUTF8(first->text->get_text()), "d");
    ExpectAnchorVector(first->get_transform()->get_localPosition(), {0, 0, 0}, "back at the anchor");
    // All busy: one more.
    anchor->ShowText(qorvax::StringNew("e"), false);
    anchor->ShowText(qorvax::StringNew("f"), false);
    EXPECT_EQ(anchor->firstLabels->get_Count(), 3);
    EXPECT_EQ(anchor->secondLabels->get_Count(), 1);
}

TEST_F(WorldAnchors, ALabelHidesAfterItsLifetime)
{
    root->firstLabelPrefab = LabelPrefab("First");
    Game::UIWorldAnchor* anchor = NewAnchor();
    // On screen, so the content (and its labels) stays on.
    anchor->SetTarget({0, 0, 0});
    anchor->ShowText(qorvax::StringNew("a"), false);
    Game::UIFloatingLabel* label = anchor->firstLabels->get_Item(0);
    label->lifetime = 0.5f;
    Frame(0.3);
    EXPECT_TRUE(label->get_gameObject()->get_activeSelf());
    // Shown again, the clock starts over.
    anchor->ShowText(qorvax::StringNew("b"), false);
    EXPECT_EQ(anchor->firstLabels->get_Count(), 2);
    label->ShowLabel(qorvax::StringNew("again"));
    Frame(0.3);
    EXPECT_TRUE(label->get_gameObject()->get_activeSelf());
    Frame(0.3);
    EXPECT_FALSE(label->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Game::UIWorldAnchor::IsLabelFree(label));
}

TEST_F(WorldAnchors, AnchorsComeFromTheRootsPrefabAndAUnitAnchorGoesWithItsUnit)
{
    EXPECT_EQ(Game::UIWorldAnchor::Create(1), nullptr);
    Tovra::GameObject& prefab = NewUIObject("AnchorPrefab");
    auto* prefabAnchor = AddScript<Game::UIUnitAnchor>(prefab);
    prefabAnchor->contentParent = ManagedObject(NewUIObject("Content", &prefab))->get_transform();
    root->anchorPrefab = ManagedObject(prefab);
    auto* anchor = static_cast<Game::UIUnitAnchor*>(Game::UIWorldAnchor::Create(1));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->get_transform()->get_parent(), root->get_transform());
    EXPECT_FALSE(anchor->contentParent->get_gameObject()->get_activeSelf());
    anchor->worldCamera = camera;

    MappedCreature* unit = NewUnit(1, 2, 0);
    anchor->SetUnit(unit);
    Frame(0.1);
    EXPECT_TRUE(anchor->IsShown());
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {1, 2, 0}, "over the unit");
    unit->get_transform()->set_position({-1, 1, 0});
    Frame(0.1);
    ExpectAnchorVector(anchor->get_transform()->get_localPosition(), {-1, 1, 0}, "followed");
    te::Object::DestroyImmediate(unit->get_gameObject());
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(te::Object::op_Equality(anchor, nullptr));
}

TEST_F(WorldAnchors, TheMiniMapScalesTheUnitsGroundPositions)
{
    Tovra::GameObject& markerPrefab = NewUIObject("Marker");
    game_tests::AddResourceTo(m_Resources, lit::kPrefabMiniMapMarker, markerPrefab);
    auto* map = AddScript<Game::UIMiniMap>(NewUIObject("Map"));
    map->scale = {0.5f, 0.25f};
    map->AddMarker(nullptr);
    EXPECT_EQ(map->markers->get_Count(), 0);
    MappedCreature* near = NewUnit(4, 7, 8);
    MappedCreature* far = NewUnit(-10, 0, 20);
    map->AddMarker(near);
    map->AddMarker(far);
    Frame(0.1);
    ASSERT_EQ(map->markers->get_Count(), 2);
    te::GameObject* nearMarker = map->markers->get_Item(0)->markerObject;
    ExpectAnchorVector(nearMarker->get_transform()->get_localPosition(), {0.5f * 4, 0.25f * 8, 0}, "near");
    ExpectAnchorVector(map->markers->get_Item(1)->markerObject->get_transform()->get_localPosition(),
                 {0.5f * -10, 0.25f * 20, 0}, "far");
    // A marker whose unit is gone goes with it.
    te::GameObject* farMarker = map->markers->get_Item(1)->markerObject;
    te::Object::DestroyImmediate(far->get_gameObject());
    Frame(0.1);
    EXPECT_EQ(map->markers->get_Count(), 1);
    Frame(0.1);
    EXPECT_TRUE(te::Object::op_Equality(farMarker, nullptr));
    // Showing the map drops every marker.
    map->Show();
    EXPECT_EQ(map->markers->get_Count(), 0);
    Frame(0.1);
    EXPECT_TRUE(te::Object::op_Equality(nearMarker, nullptr));
}
} // namespace
