// The canvas scaler on a real root canvas, applied by the frames' script updates: screen-size matching,
// physical units, world space, nested canvases, disabling, and the setters' clamps.
#include <cmath>

#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/UI/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class ScalerWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        m_Screen.width = 1600;
        m_Screen.height = 600;
    }
    UI::Canvas& NewCanvas(const char* name, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& go = NewUIObject(name, parent);
        auto& canvas = static_cast<UI::Canvas&>(AddEngineComponent(go, UI::Canvas::kClassID));
        canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        return canvas;
    }
    ui::CanvasScaler* ScalerOn(UI::Canvas& canvas, bool enabled = true)
    {
        return AddScript<ui::CanvasScaler>(canvas.GetGameObject(), enabled);
    }
    // The frame's script update (a whole frame would also draw the canvases, which needs a device).
    static void NextFrame() { GetBehaviourManager()->Update(); }
};

TEST_F(ScalerWorld, TheScaleFollowsTheScreenThePhysicalUnitOrTheSetFactor)
{
    struct Case
    {
        const char* what;
        ui::ScaleMode mode;
        ui::ScreenMatchMode match;
        float matchWidthOrHeight;
        ui::PhysicalUnit unit;
        float dpi;
        float scale;
        float referencePixelsPerUnit;
    };
    // Reference 800 x 600 on a 1600 x 600 screen.
    const Case cases[] = {
        {"match the width", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight, 0,
         ui::PhysicalUnit::Points, 0, 2, 100},
        {"match the height", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight, 1,
         ui::PhysicalUnit::Points, 0, 1, 100},
        {"match halfway: the geometric mean", ui::ScaleMode::ScaleWithScreenSize,
         ui::ScreenMatchMode::MatchWidthOrHeight, 0.5f, ui::PhysicalUnit::Points, 0, 1.41421f, 100},
        {"a match past 1 is held at the height", ui::ScaleMode::ScaleWithScreenSize,
         ui::ScreenMatchMode::MatchWidthOrHeight, 3, ui::PhysicalUnit::Points, 0, 1, 100},
        {"smaller ratio", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::Shrink, 0, ui::PhysicalUnit::Points,
         0, 1, 100},
        {"larger ratio", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::Expand, 0, ui::PhysicalUnit::Points,
         0, 2, 100},
        {"points at 326 dpi", ui::ScaleMode::ConstantPhysicalSize, ui::ScreenMatchMode::MatchWidthOrHeight, 0,
         ui::PhysicalUnit::Points, 326, 326 / 72.0f, 75},
        {"inches at an unknown dpi", ui::ScaleMode::ConstantPhysicalSize, ui::ScreenMatchMode::MatchWidthOrHeight, 0,
         ui::PhysicalUnit::Inches, 0, 96, 100 / 96.0f},
        {"millimetres", ui::ScaleMode::ConstantPhysicalSize, ui::ScreenMatchMode::MatchWidthOrHeight, 0,
         ui::PhysicalUnit::Millimeters, 254, 10, 100 * 25.4f / 96},
        {"constant pixels", ui::ScaleMode::ConstantPixelSize, ui::ScreenMatchMode::Expand, 0, ui::PhysicalUnit::Points,
         0, 1.5f, 100},
    };
    for (const Case& c : cases)
    {
        m_Screen.dpi = c.dpi;
        UI::Canvas& canvas = NewCanvas(c.what);
        ui::CanvasScaler* scaler = ScalerOn(canvas);
        scaler->set_uiScaleMode(c.mode);
        scaler->set_screenMatchMode(c.match);
        scaler->set_matchWidthOrHeight(c.matchWidthOrHeight);
        scaler->set_physicalUnit(c.unit);
        scaler->set_scaleFactor(1.5f);
        EXPECT_EQ(canvas.GetScaleFactor(), 1) << c.what << ": not before the next frame";
        NextFrame();
        EXPECT_NEAR(canvas.GetScaleFactor(), c.scale, 1e-5) << c.what;
        EXPECT_NEAR(canvas.GetReferencePixelsPerUnit(), c.referencePixelsPerUnit, 1e-4) << c.what;
        Destroy(canvas.GetGameObject());
    }
}

TEST_F(ScalerWorld, OnlyRootCanvasesAreScaledAndWorldSpaceTakesTheDynamicDensity)
{
    UI::Canvas& root = NewCanvas("Root");
    UI::Canvas& nested = NewCanvas("Nested", &root.GetGameObject());
    ui::CanvasScaler* nestedScaler = ScalerOn(nested);
    nestedScaler->set_scaleFactor(3);
    nestedScaler->set_referencePixelsPerUnit(50);
    NextFrame();
    EXPECT_EQ(root.GetScaleFactor(), 1);
    EXPECT_EQ(root.GetReferencePixelsPerUnit(), 100);

    UI::Canvas& world = NewCanvas("World");
    world.SetRenderMode(UI::Canvas::kWorldSpace);
    ui::CanvasScaler* worldScaler = ScalerOn(world);
    worldScaler->set_scaleFactor(5);
    worldScaler->set_dynamicPixelsPerUnit(3);
    worldScaler->set_referencePixelsPerUnit(64);
    NextFrame();
    EXPECT_EQ(world.GetScaleFactor(), 3);
    EXPECT_EQ(world.GetReferencePixelsPerUnit(), 64);

    // A scaler without a canvas does nothing, enabled or not.
    Tovra::GameObject& bare = NewUIObject("No canvas");
    ui::CanvasScaler* lonely = AddScript<ui::CanvasScaler>(bare);
    NextFrame();
    lonely->set_enabled(false);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ScalerWorld, DisablingResetsTheCanvasAtOnceAndEnablingAppliesAtOnce)
{
    UI::Canvas& canvas = NewCanvas("Canvas");
    ui::CanvasScaler* scaler = ScalerOn(canvas);
    scaler->set_uiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->set_referencePixelsPerUnit(80);
    NextFrame();
    ASSERT_EQ(canvas.GetScaleFactor(), 2);
    ASSERT_EQ(canvas.GetReferencePixelsPerUnit(), 80);
    scaler->set_enabled(false);
    EXPECT_EQ(canvas.GetScaleFactor(), 1);
    EXPECT_EQ(canvas.GetReferencePixelsPerUnit(), 100);
    NextFrame();
    EXPECT_EQ(canvas.GetScaleFactor(), 1);
    scaler->set_enabled(true);
    EXPECT_EQ(canvas.GetScaleFactor(), 2);

    // Values it did not apply itself are not rewritten while its own stay the same.
    canvas.SetScaleFactor(4);
    NextFrame();
    EXPECT_EQ(canvas.GetScaleFactor(), 4);
}

TEST_F(ScalerWorld, DefaultsAndTheSettersClamps)
{
    Tovra::GameObject& go = NewUIObject("Scaler");
    ui::CanvasScaler* scaler = AddScript<ui::CanvasScaler>(go);
    EXPECT_EQ(scaler->get_uiScaleMode(), ui::ScaleMode::ConstantPixelSize);
    EXPECT_EQ(scaler->get_referencePixelsPerUnit(), 100);
    EXPECT_EQ(scaler->get_scaleFactor(), 1);
    EXPECT_EQ(scaler->get_referenceResolution().x, 800);
    EXPECT_EQ(scaler->get_referenceResolution().y, 600);
    EXPECT_EQ(scaler->get_physicalUnit(), ui::PhysicalUnit::Points);
    EXPECT_EQ(scaler->get_fallbackScreenDPI(), 96);
    EXPECT_EQ(scaler->get_defaultSpriteDPI(), 96);
    EXPECT_EQ(scaler->get_dynamicPixelsPerUnit(), 1);

    struct Resolution
    {
        te::Vector2 set, stored;
    };
    const Resolution resolutions[] = {
        {{0, -0.0f}, {0.00001f, 0.00001f}},
        {{-0.000001f, 5}, {-0.00001f, 5}},
        {{0.00001f, -0.00001f}, {0.00001f, -0.00001f}},
        {{1024, 768}, {1024, 768}},
    };
    for (const Resolution& r : resolutions)
    {
        scaler->set_referenceResolution(r.set);
        EXPECT_EQ(scaler->get_referenceResolution().x, r.stored.x);
        EXPECT_EQ(scaler->get_referenceResolution().y, r.stored.y);
    }
    for (float factor : {0.0f, -3.0f, 0.005f})
    {
        scaler->set_scaleFactor(factor);
        EXPECT_EQ(scaler->get_scaleFactor(), 0.01f) << factor;
    }
    scaler->set_scaleFactor(0.02f);
    EXPECT_EQ(scaler->get_scaleFactor(), 0.02f);
}
} // namespace
