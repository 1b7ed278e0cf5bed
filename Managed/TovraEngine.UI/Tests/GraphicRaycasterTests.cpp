// The canvas raycaster over graphics drawn by the player loop: the viewport test, physics objects
// in front of the canvas, reversed graphics, distances, depth order and the event camera by render
// mode; and the canvas graphic registry that graphics keep current.
#include <vector>

#include "Managed/TovraEngine.UI/EventSystem/CanvasGraphicRegistry.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::InputTestWorld;
using ui_tests::QuadGraphic;

// The 2D query's stand-in (no 2D physics yet): every ray hits the collider of `s_FlatHitObject` at
// `s_FlatHitFraction` of the cast length; nothing when there is no such object.
te::GameObject* s_FlatHitObject = nullptr;
float s_FlatHitFraction = 0.0f;

void FlatRaycast(te::Vector2*, te::Vector2*, float, int32_t, float, float, te::RaycastHit2D* hit)
{
    *hit = te::RaycastHit2D{};
    if (s_FlatHitObject == nullptr) return;
    // A managed collider standing for one on the object.
    auto* collider = static_cast<te::Collider2D*>(qorvax::ObjectNew(qorvax::ClassOf<te::Collider2D>()));
    te::Transform* transform = s_FlatHitObject->get_transform();
    collider->instanceID = transform->instanceID;
    collider->cachedPtr = transform->cachedPtr;
    hit->m_Collider = collider;
    hit->m_Fraction = s_FlatHitFraction;
}

struct GraphicRaycastWorld : InputTestWorld, ui_tests::MesaCanvasDevice
{
    ui::PointerEventData* pointer = nullptr;
    qorvax::List<ui::UIRaycastResult>* results = nullptr;
    qorvax::GCHandle handles[2] = {};
    void SetUp() override
    {
        InputTestWorld::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(StartCanvasDevice());
        pointer = qorvax::New<ui::PointerEventData>(static_cast<ui::EventSystem*>(nullptr));
        results = qorvax::New<qorvax::List<ui::UIRaycastResult>>();
        handles[0] = qorvax::GCHandleNew(pointer);
        handles[1] = qorvax::GCHandleNew(results);
    }
    void TearDown() override
    {
        for (qorvax::GCHandle handle : handles)
            if (handle != qorvax::GCHandle{}) qorvax::GCHandleFree(handle);
        InputTestWorld::TearDown();
        StopCanvasDevice();
    }
    // A player-loop frame that the canvases draw.
    void DrawnFrame()
    {
        BeginDrawnFrame();
        Frame(0.02);
    }
    // A canvas of the render mode with its raycaster; world canvases lie at `position` with their
    // rectangle's centre there.
    ui::GraphicRaycaster* NewCanvas(const char* name, int mode, te::Camera* camera = nullptr,
                                    const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tovra::GameObject& go = NewUIObject(name);
        auto& canvas = static_cast<UI::Canvas&>(AddEngineComponent(go, UI::Canvas::kClassID));
        canvas.SetRenderMode(mode);
        if (camera != nullptr) canvas.SetCamera(static_cast<::Camera*>(NativeOf(camera)));
        if (mode == UI::Canvas::kWorldSpace)
        {
            Managed<te::RectTransform>(*go.QueryTransform())->set_sizeDelta(te::Vector2{0, 0});
            Place(go, position);
        }
        return AddScript<ui::GraphicRaycaster>(go);
    }
    // A w x h graphic centred at (x, y) of its canvas: screen pixels on an overlay canvas, units
    // from the centre on a world canvas.
    QuadGraphic* NewGraphic(ui::GraphicRaycaster* raycaster, const char* name, float x, float y, float w, float h)
    {
        Tovra::GameObject& go = NewUIObject(name, static_cast<Tovra::GameObject*>(NativeOf(raycaster->get_gameObject())));
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        te::RectTransform* rect = Managed<te::RectTransform>(*go.QueryTransform());
        const bool overlay = raycaster->GetComponent<te::Canvas>()->get_renderMode() == te::RenderMode::ScreenSpaceOverlay;
        rect->set_anchorMin(overlay ? te::Vector2{0, 0} : te::Vector2{0.5f, 0.5f});
        rect->set_anchorMax(rect->get_anchorMin());
        rect->set_anchoredPosition(te::Vector2{x, y});
        rect->set_sizeDelta(te::Vector2{w, h});
        return AddScript<QuadGraphic>(go);
    }
    static Tovra::GameObject& ObjectOf(te::Component* component)
    {
        return *static_cast<Tovra::GameObject*>(NativeOf(component->get_gameObject()));
    }
    std::vector<te::GameObject*> Cast(ui::RaycasterBase* raycaster, float x, float y)
    {
        results->Clear();
        pointer->position = {x, y};
        raycaster->Raycast(pointer, results);
        std::vector<te::GameObject*> hits;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            hits.push_back(results->get_Item(i).m_GameObject);
        return hits;
    }
};
using GraphicRaycasters = GraphicRaycastWorld;
using Hits = std::vector<te::GameObject*>;

TEST_F(GraphicRaycasters, AnOverlayCanvasHitsInsideTheScreenDeepestFirstAndIgnoresBlocking)
{
    ui::GraphicRaycaster* raycaster = NewCanvas("Overlay", UI::Canvas::kScreenSpaceOverlay);
    static_cast<UI::Canvas&>(*ObjectOf(raycaster).QueryComponentExactClassID(UI::Canvas::kClassID)).SetSortingOrder(7);
    // Wider than the screen, so only the viewport test can refuse the edges.
    QuadGraphic* back = NewGraphic(raycaster, "Back", 80, 60, 260, 100);
    QuadGraphic* front = NewGraphic(raycaster, "Front", 40, 60, 40, 40);
    QuadGraphic* deaf = NewGraphic(raycaster, "Deaf", 40, 60, 40, 40);
    deaf->set_isRaycastTarget(false);
    // Something to block with, were the overlay to look.
    NewCamera("Eye", Vector3f(0, 0, -10), 0, true, true);
    NewBox("Wall", Vector3f(0, 0, -5));
    raycaster->set_blockingObjects(ui::BlockingObjects::ThreeD);
    DrawnFrame();

    struct Case
    {
        float x;
        Hits expected;
    };
    const Case cases[] = {
        {-1.6f, {}}, {161.6f, {}}, {1.6f, {back->get_gameObject()}}, {158.4f, {back->get_gameObject()}},
        {40.0f, {front->get_gameObject(), back->get_gameObject()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cast(raycaster, c.x, 60), c.expected) << "x " << c.x << " (viewport " << c.x / 160 << ")";
    ASSERT_EQ(results->get_Count(), 2);
    const ui::UIRaycastResult first = results->get_Item(0);
    EXPECT_EQ(first.distance, 0.0f);
    EXPECT_EQ(first.module, raycaster);
    EXPECT_EQ(first.index, 0.0f);
    EXPECT_EQ(first.depth, front->get_depth());
    EXPECT_GT(first.depth, back->get_depth());
    EXPECT_EQ(first.sortingOrder, 7);
    EXPECT_EQ(results->get_Item(1).index, 1.0f);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 7);
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);

    QuadGraphic* undrawn = NewGraphic(raycaster, "Undrawn", 120, 60, 20, 20);
    EXPECT_EQ(undrawn->get_depth(), -1);
    EXPECT_EQ(Cast(raycaster, 120, 60), (Hits{back->get_gameObject()})) << "a graphic the canvas has not drawn yet";
    DrawnFrame();
    EXPECT_EQ(Cast(raycaster, 120, 60), (Hits{undrawn->get_gameObject(), back->get_gameObject()}));
}

TEST_F(GraphicRaycasters, AWorldCanvasMeasuresDistanceAndIsHiddenBehindTheCameraOrABox)
{
    te::Camera* eye = NewCamera("Eye", Vector3f(0, 0, 0), 0, false, true);
    ui::GraphicRaycaster* raycaster = NewCanvas("World", UI::Canvas::kWorldSpace, eye, Vector3f(0, 0, 10));
    QuadGraphic* panel = NewGraphic(raycaster, "Panel", 0, 0, 4, 4);
    DrawnFrame();
    EXPECT_EQ(raycaster->get_eventCamera(), eye);

    EXPECT_EQ(Cast(raycaster, 80, 60), (Hits{panel->get_gameObject()}));
    // From the ray's origin on the near plane.
    EXPECT_FLOAT_EQ(results->get_Item(0).distance, 10.0f - eye->get_nearClipPlane());
    EXPECT_EQ(raycaster->get_sortOrderPriority(), INT32_MIN) << "only overlay canvases rank by their order";

    Tovra::GameObject& wall = NewBox("Wall", Vector3f(0, 0, 5));
    raycaster->set_blockingObjects(ui::BlockingObjects::ThreeD);
    EXPECT_TRUE(Cast(raycaster, 80, 60).empty()) << "a box 5 units in front";
    raycaster->set_blockingObjects(ui::BlockingObjects::None);
    EXPECT_EQ(Cast(raycaster, 80, 60), (Hits{panel->get_gameObject()})) << "nothing blocks";
    Place(wall, Vector3f(0, 0, 15));
    raycaster->set_blockingObjects(ui::BlockingObjects::ThreeD);
    EXPECT_EQ(Cast(raycaster, 80, 60), (Hits{panel->get_gameObject()})) << "a box behind the canvas hides nothing";

    // The camera turned around: the canvas lies behind it.
    static_cast<Transform*>(static_cast<Tovra::GameObject*>(NativeOf(eye->get_gameObject()))->QueryTransform())
        ->SetLocalEulerAngles(Vector3f(0, 180, 0));
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_TRUE(Cast(raycaster, 80, 60).empty()) << "a canvas behind the camera";
}

TEST_F(GraphicRaycasters, TwoDBlockingHidesTheCanvasAtTheHitFractionOfTheCheckLength)
{
    static const bool registered = [] {
        qorvax::RegisterInternalCall("TovraEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &FlatRaycast);
        return true;
    }();
    (void)registered;
    te::Camera* eye = NewCamera("Eye", Vector3f(0, 0, 0), 0, false, true);
    ui::GraphicRaycaster* raycaster = NewCanvas("World", UI::Canvas::kWorldSpace, eye, Vector3f(0, 0, 10));
    QuadGraphic* panel = NewGraphic(raycaster, "Panel", 0, 0, 4, 4);
    DrawnFrame();
    raycaster->set_blockingObjects(ui::BlockingObjects::TwoD);
    s_FlatHitObject = ManagedAs<te::GameObject>(NewGameObject("Flat"));
    // The check length is the camera's far minus its near distance.
    const float length = eye->get_farClipPlane() - eye->get_nearClipPlane();
    struct Case
    {
        float hitDistance;
        bool hidden;
    };
    for (const Case& c : {Case{5.0f, true}, Case{20.0f, false}})
    {
        s_FlatHitFraction = c.hitDistance / length;
        EXPECT_EQ(Cast(raycaster, 80, 60).empty(), c.hidden) << "a 2D hit at " << c.hitDistance;
    }
    s_FlatHitObject = nullptr;
    EXPECT_EQ(Cast(raycaster, 80, 60), (Hits{panel->get_gameObject()})) << "no 2D hit";
}

TEST_F(GraphicRaycasters, AReversedGraphicIsSkippedOnlyWhileReversedGraphicsAreIgnored)
{
    ui::GraphicRaycaster* raycaster = NewCanvas("Overlay", UI::Canvas::kScreenSpaceOverlay);
    QuadGraphic* turned = NewGraphic(raycaster, "Turned", 80, 60, 40, 40);
    static_cast<Transform*>(ObjectOf(turned).QueryTransform())->SetLocalEulerAngles(Vector3f(0, 180, 0));
    DrawnFrame();
    EXPECT_TRUE(raycaster->get_ignoreReversedGraphics());
    EXPECT_TRUE(Cast(raycaster, 80, 60).empty());
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(Cast(raycaster, 80, 60), (Hits{turned->get_gameObject()}));
}

TEST_F(GraphicRaycasters, TheEventCameraFollowsTheRenderMode)
{
    te::Camera* main = NewCamera("Main", Vector3f(0, 0, -10), 0, true, true);
    te::Camera* own = NewCamera("Own", Vector3f(0, 0, -10), 1);
    EXPECT_EQ(NewCanvas("Overlay", UI::Canvas::kScreenSpaceOverlay, own)->get_eventCamera(), nullptr);
    EXPECT_EQ(NewCanvas("Camera", UI::Canvas::kScreenSpaceCamera)->get_eventCamera(), nullptr)
        << "a camera canvas without a camera";
    EXPECT_EQ(NewCanvas("Camera", UI::Canvas::kScreenSpaceCamera, own)->get_eventCamera(), own);
    EXPECT_EQ(NewCanvas("World", UI::Canvas::kWorldSpace)->get_eventCamera(), main);
    EXPECT_EQ(NewCanvas("World", UI::Canvas::kWorldSpace, own)->get_eventCamera(), own);
}

TEST_F(GraphicRaycasters, TheRegistryFollowsEnablingDisablingAndReparenting)
{
    ui::GraphicRaycaster* first = NewCanvas("First", UI::Canvas::kScreenSpaceOverlay);
    ui::GraphicRaycaster* second = NewCanvas("Second", UI::Canvas::kScreenSpaceOverlay);
    te::Canvas* firstCanvas = first->GetComponent<te::Canvas>();
    te::Canvas* secondCanvas = second->GetComponent<te::Canvas>();
    EXPECT_EQ(ui::CanvasGraphicRegistry::GetGraphicsForCanvas(secondCanvas)->get_Count(), 0) << "never had a graphic";
    EXPECT_EQ(ui::CanvasGraphicRegistry::GetGraphicsForCanvas(nullptr)->get_Count(), 0);

    QuadGraphic* graphic = NewGraphic(first, "Graphic", 10, 10, 5, 5);
    ui::CanvasGraphicRegistry::GraphicList* graphics = ui::CanvasGraphicRegistry::GetGraphicsForCanvas(firstCanvas);
    ASSERT_EQ(graphics->get_Count(), 1);
    ui::CanvasGraphicRegistry::RegisterGraphicForCanvas(firstCanvas, graphic);
    EXPECT_EQ(graphics->get_Count(), 1) << "registering twice keeps one entry";
    ui::CanvasGraphicRegistry::RegisterGraphicForCanvas(nullptr, graphic);
    ui::CanvasGraphicRegistry::UnregisterGraphicForCanvas(nullptr, graphic);

    graphic->set_enabled(false);
    EXPECT_EQ(graphics->get_Count(), 0);
    EXPECT_EQ(ui::CanvasGraphicRegistry::GetGraphicsForCanvas(firstCanvas), graphics) << "an emptied list stays";
    graphic->set_enabled(true);
    EXPECT_EQ(graphics->get_Count(), 1);

    graphic->get_transform()->set_parent(second->get_transform());
    EXPECT_EQ(graphics->get_Count(), 0);
    ui::CanvasGraphicRegistry::GraphicList* moved = ui::CanvasGraphicRegistry::GetGraphicsForCanvas(secondCanvas);
    ASSERT_EQ(moved->get_Count(), 1);
    EXPECT_EQ(moved->get_Item(0), graphic);

    Destroy(ObjectOf(graphic));
    EXPECT_EQ(moved->get_Count(), 0) << "a destroyed graphic leaves";
}
} // namespace
