// Screen points against canvas rectangles and pixel snapping, on a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
class RectTransformUtilityTest : public CanvasFixture
{
protected:
    // A rectangle of the given size centred on its transform.
    UI::RectTransform* MakeElement(Transform* parent, const Vector2f& size)
    {
        UI::RectTransform* element = Make("Element", parent);
        element->SetSizeDelta(size);
        return element;
    }
};

TEST_F(RectTransformUtilityTest, OnAnOverlayTheBoundaryIsInsideAndAHundredthBeyondIsNot)
{
    UI::RectTransform* root = Make("Root");
    AddCanvas(root)->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    UI::RectTransform* element = MakeElement(root, Vector2f(100, 50));
    element->SetAnchoredPosition(Vector2f(200, 300));
    ASSERT_EQ(element->GetPosition(), Vector3f(200, 300, 0));

    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{200, 300}, true},     {{150, 275}, true},     {{250, 275}, true},     {{250, 325}, true},
        {{150, 325}, true},     {{150, 300}, true},     {{250, 300}, true},     {{200, 275}, true},
        {{200, 325}, true},     {{149.99f, 300}, false}, {{250.01f, 300}, false}, {{200, 274.99f}, false},
        {{200, 325.01f}, false}, {{149.99f, 274.99f}, false}, {{250.01f, 325.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RectangleContainsScreenPoint(element, c.point, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(200, 300), nullptr));
}

TEST_F(RectTransformUtilityTest, ARotatedElementOnACameraCanvasIsHitOnlyInsideItsRotatedRectangle)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, -10), Quaternionf::identity());
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    canvas->SetCamera(camera);
    canvas->FitRootTransform(true);
    UI::RectTransform* element = MakeElement(root, Vector2f(200, 60));
    element->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.6f));

    // Points in the element's own plane; (95, 29) and (-95, -29) lie inside near the corners,
    // (0, 35) and (105, 0) just outside although the rotated box's bounds hold them.
    struct Case
    {
        Vector2f local;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},     {{95, 29}, true},    {{-95, -29}, true}, {{95, -29}, true},
                          {{-95, 29}, true},  {{0, 35}, false},    {{105, 0}, false},  {{0, -35}, false},
                          {{-105, 0}, false}, {{100, 40}, false},  {{60, -32}, false}};
    for (const Case& c : cases)
    {
        bool ok = false;
        const Vector3f screen = camera->WorldToScreenPoint(element->TransformPoint(Vector3f(c.local.x, c.local.y, 0)), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(UI::RectangleContainsScreenPoint(element, Vector2f(screen.x, screen.y), camera), c.inside)
            << c.local.x << ", " << c.local.y;
    }
}

TEST_F(RectTransformUtilityTest, PointsSnapToHalfUnitsAtScaleFactorTwo)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas->SetScaleFactor(2.0f);
    ASSERT_EQ(root->GetRect().x, -256.0f);

    // The element at canvas x `at`; the point in the element's space.
    struct Case
    {
        float at, x, snapped;
    };
    const Case cases[] = {{0, 10.3f, 10.5f}, {0, 10.2f, 10.0f}, {0, -10.3f, -10.5f}, {3.25f, 10.3f, 10.25f}};
    for (const Case& c : cases)
    {
        UI::RectTransform* element = MakeElement(root, Vector2f(10, 10));
        element->SetAnchoredPosition(Vector2f(c.at, 0));
        const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(c.x, 7.3f), element, canvas);
        EXPECT_NEAR(snapped.x, c.snapped, 1e-4f) << c.at << ", " << c.x;
        EXPECT_NEAR(snapped.y, 7.5f, 1e-4f);
    }

    // A parent off the grid moves its child by its own rounding first: 0.3 rounds to 0.5 at
    // scale 2, so the child's 10.0 is taken as 10.2 (canvas 10.5) and lands on 10.5 - 0.3.
    UI::RectTransform* parent = MakeElement(root, Vector2f(10, 10));
    parent->SetAnchoredPosition(Vector2f(0.3f, 0));
    UI::RectTransform* child = MakeElement(parent, Vector2f(10, 10));
    EXPECT_NEAR(UI::PixelAdjustPoint(Vector2f(10.0f, 0), child, canvas).x, 10.2f, 1e-4f);
}

TEST_F(RectTransformUtilityTest, WithoutAScreenCanvasNothingSnaps)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kWorldSpace);
    canvas->SetScaleFactor(2.0f);
    UI::RectTransform* element = MakeElement(root, Vector2f(10.3f, 20.2f));
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(10.3f, 7.3f), element, canvas), Vector2f(10.3f, 7.3f));
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(10.3f, 7.3f), element, nullptr), Vector2f(10.3f, 7.3f));
    EXPECT_EQ(UI::PixelAdjustRect(element, canvas), element->GetRect());
    EXPECT_EQ(UI::PixelAdjustRect(element, nullptr), element->GetRect());
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, canvas), Rectf(0, 0, 0, 0));
}

TEST_F(RectTransformUtilityTest, ARectangleSnapsByItsEdgeMidpoints)
{
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas->SetScaleFactor(2.0f);
    UI::RectTransform* element = MakeElement(root, Vector2f(10.3f, 20.2f));
    ASSERT_EQ(element->GetRect(), Rectf(-5.15f, -10.1f, 10.3f, 20.2f));
    // Edges at -5.15 and 5.15 go to -5 and 5, -10.1 and 10.1 to -10 and 10.
    const Rectf snapped = UI::PixelAdjustRect(element, canvas);
    EXPECT_NEAR(snapped.x, -5.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, -10.0f, 1e-4f);
    EXPECT_NEAR(snapped.width, 10.0f, 1e-4f);
    EXPECT_NEAR(snapped.height, 20.0f, 1e-4f);
}
TEST_F(RectTransformUtilityTest, AtScaleOneAndAHalfRectanglesSnapToWholeScreenPixels)
{
    // 1024 x 768 at scale 1.5: the canvas is 682.67 x 512 units, centred, so a canvas point c lies
    // on screen pixel 512 + 1.5 c across and 384 + 1.5 c up. Elements of 20.2 x 10.1 centred on
    // their transforms; worked by hand for the one directly under the canvas at (3.3, 7.1):
    // left -6.8 -> pixel 501.8 -> 502 -> -6.6667, right 13.4 -> 532.1 -> 532 -> 13.3333, bottom
    // 2.05 -> 387.075 -> 387 -> 2, top 12.15 -> 402.225 -> 402 -> 12, each less the 3.3 or 7.1.
    // Under a parent at (0.7, 0.3) the parent's rounding (-0.05 / 1.5 and -0.45 / 1.5) moves the
    // edges first: left -6.1333 -> 502.8 -> 503 -> -6, right 14.0667 -> 533.1 -> 533 -> 14, bottom
    // 2.05 -> 387 -> 2 and top 12.15 -> 402 -> 12, less the child's canvas origin (4, 7.4).
    UI::RectTransform* root = Make("Root");
    UI::Canvas* canvas = AddCanvas(root);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas->SetScaleFactor(1.5f);
    ASSERT_NEAR(root->GetRect().x, -1024.0f / 3.0f, 1e-3f);
    struct Case
    {
        const char* what;
        bool underParent;
        Rectf snapped;
    };
    const Case cases[] = {
        {"under the canvas", false, Rectf(-10.0f / 1.5f - 3.3f, 2.0f - 7.1f, 20.0f, 10.0f)},
        {"under an odd parent", true, Rectf(-6.0f - 4.0f, 2.0f - 7.4f, 20.0f, 10.0f)},
    };
    for (const Case& c : cases)
    {
        UI::RectTransform* parent = root;
        if (c.underParent)
        {
            parent = MakeElement(root, Vector2f(40, 40));
            parent->SetAnchoredPosition(Vector2f(0.7f, 0.3f));
        }
        UI::RectTransform* element = MakeElement(parent, Vector2f(20.2f, 10.1f));
        element->SetAnchoredPosition(Vector2f(3.3f, 7.1f));
        const Rectf snapped = UI::PixelAdjustRect(element, canvas);
        EXPECT_NEAR(snapped.x, c.snapped.x, 1e-4f) << c.what;
        EXPECT_NEAR(snapped.y, c.snapped.y, 1e-4f) << c.what;
        EXPECT_NEAR(snapped.width, c.snapped.width, 1e-4f) << c.what;
        EXPECT_NEAR(snapped.height, c.snapped.height, 1e-4f) << c.what;
        // Every edge on a whole pixel of the screen.
        const Vector3f low = element->TransformPoint(Vector3f(snapped.x, snapped.y, 0));
        const Vector3f high = element->TransformPoint(Vector3f(snapped.x + snapped.width, snapped.y + snapped.height, 0));
        for (float pixel : {low.x, low.y, high.x, high.y})
            EXPECT_NEAR(pixel, std::round(pixel), 1e-3f) << c.what;
    }
}
} // namespace
