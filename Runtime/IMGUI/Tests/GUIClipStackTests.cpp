#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Settings/InputEvent.h"

namespace
{
class ClipStack : public testing::Test
{
protected:
    ClipStack() : m_Stack(m_PixelsPerPoint) {}
    // The event's type at the absolute mouse position; the root clip is pushed.
    void Begin(int type, Vector2f mouse, Vector2f delta = Vector2f(0, 0))
    {
        m_Event.type = type;
        m_Event.mousePosition = mouse;
        m_Event.delta = delta;
        m_Stack.BeginOnGUI(m_Event);
    }

    float m_PixelsPerPoint = 1.0f;
    GUIClipStack m_Stack;
    InputEvent m_Event;
    LogCapture m_Log;
};

constexpr int kMouseDown = 0, kScrollWheel = 6, kRepaint = 7;
} // namespace

TEST_F(ClipStack, APushedClipReadsTheMouseInItsOwnCoordinates)
{
    Begin(kMouseDown, Vector2f(15, 20), Vector2f(3, 4));
    EXPECT_EQ(m_Event.mousePosition, Vector2f(15, 20));
    m_Stack.Push(m_Event, Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(m_Stack.GetTopClip().physicalRect, Rectf(10, 10, 100, 50));
    EXPECT_EQ(m_Event.mousePosition, Vector2f(5, 10));
    EXPECT_EQ(m_Event.delta, Vector2f(3, 4));
    EXPECT_TRUE(m_Stack.IsMouseInside());
    EXPECT_EQ(m_Stack.GetVisibleRect(), Rectf(0, 0, 100, 50));

    // Balanced: the event gets its absolute position and delta back, and nothing is logged.
    m_Stack.Pop(m_Event);
    m_Stack.EndOnGUI(m_Event);
    EXPECT_EQ(m_Event.mousePosition, Vector2f(15, 20));
    EXPECT_EQ(m_Event.delta, Vector2f(3, 4));
    EXPECT_EQ(m_Stack.GetCount(), 0u);
    EXPECT_EQ(m_Log.Size(), 0u);
}

TEST_F(ClipStack, AClipReachingLeftOfItsParentIsCutAndScrolls)
{
    Begin(kMouseDown, Vector2f(5, 5));
    m_Stack.Push(m_Event, Rectf(0, 0, 300, 200), Vector2f(0, 0), Vector2f(0, 0), false);
    Vector2f scroll(0, 0);
    m_Stack.Push(m_Event, Rectf(-20, 0, 100, 50), scroll, Vector2f(0, 0), false);
    const GUIClip& clip = m_Stack.GetTopClip();
    EXPECT_EQ(clip.physicalRect, Rectf(0, 0, 80, 50));
    EXPECT_EQ(clip.scrollOffset, Vector2f(-20, 0));
    EXPECT_EQ(clip.screenRect, Rectf(-20, 0, 100, 50));
    EXPECT_EQ(scroll, Vector2f(0, 0));
    // Content x 25 is what the mouse at absolute 5 covers.
    EXPECT_EQ(m_Event.mousePosition, Vector2f(25, 5));
    EXPECT_EQ(m_Stack.GetVisibleRect(), Rectf(20, 0, 80, 50));
}

TEST_F(ClipStack, AClipOutsideItsParentHasNoAreaAndNeverHoldsTheMouse)
{
    Begin(kMouseDown, Vector2f(250, 20));
    m_Stack.Push(m_Event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    m_Stack.Push(m_Event, Rectf(150, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(m_Stack.GetTopClip().physicalRect.width, 0.0f);
    EXPECT_FALSE(m_Stack.IsMouseInside());
    for (float x : {150.0f, 100.0f, 99.0f})
    {
        Begin(kMouseDown, Vector2f(x, 20));
        m_Stack.Push(m_Event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        m_Stack.Push(m_Event, Rectf(150, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_FALSE(m_Stack.IsMouseInside()) << x;
    }
}

TEST_F(ClipStack, RefusedChangesLogAndKeepTheState)
{
    // Pushing without a begin, popping the root.
    m_Stack.Push(m_Event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(m_Log.Count("GUIClip pushing empty stack not allowed."), 1);
    EXPECT_EQ(m_Stack.GetCount(), 0u);
    Begin(kMouseDown, Vector2f(1, 2));
    m_Stack.Pop(m_Event);
    EXPECT_EQ(m_Log.Count("Invalid GUIClip stack popping"), 1);
    EXPECT_EQ(m_Stack.GetCount(), 1u);

    // A matrix that scales z by 0 has no inverse: the old one stays.
    Matrix4x4f scale = Matrix4x4f::MakeScale(Vector3f(2, 2, 1));
    m_Stack.SetGUIMatrix(m_Event, scale);
    EXPECT_EQ(m_Event.mousePosition, Vector2f(0.5f, 1.0f));
    m_Stack.SetGUIMatrix(m_Event, Matrix4x4f::MakeScale(Vector3f(3, 3, 0)));
    EXPECT_EQ(m_Log.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                          "Did you scale by 0 on Z-axis?"),
              1);
    EXPECT_TRUE(CompareApproximately(m_Stack.GetGUIMatrix(), scale, 0.0f));
    EXPECT_EQ(m_Event.mousePosition, Vector2f(0.5f, 1.0f));
}

TEST_F(ClipStack, AWheelEventKeepsItsDelta)
{
    Begin(kScrollWheel, Vector2f(40, 40), Vector2f(0, -3));
    m_Stack.Push(m_Event, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(m_Event.delta, Vector2f(0, -3));
    m_Stack.Pop(m_Event);
    EXPECT_EQ(m_Event.delta, Vector2f(0, -3));
}

TEST_F(ClipStack, UnbalancedEndsSayWhichWay)
{
    const char* kMorePushes =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
    const char* kMorePops =
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";
    Begin(kMouseDown, Vector2f(0, 0));
    m_Stack.Push(m_Event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    m_Stack.EndOnGUI(m_Event);
    EXPECT_EQ(m_Log.Count(kMorePushes), 1);
    m_Stack.Clear();
    m_Stack.EndOnGUI(m_Event);
    EXPECT_EQ(m_Log.Count(kMorePops), 1);

    // Ignored and used events skip the check.
    for (int type : {kInputEventIgnore, kInputEventUsed})
    {
        Begin(kMouseDown, Vector2f(0, 0));
        m_Stack.Push(m_Event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        m_Event.type = type;
        m_Stack.EndOnGUI(m_Event);
    }
    EXPECT_EQ(m_Log.Size(), 2u);
}

TEST(GUIClipDeviceSetup, ContentPointsLandAtTheirPixelsAndTheVisibleRectangleFillsTheOpaqueTexels)
{
    struct Case
    {
        GUIClip clip;
        Matrix4x4f matrix;
    };
    Matrix4x4f scaled = Matrix4x4f::MakeTranslation(Vector3f(7, -3, 0));
    scaled.Scale(Vector3f(2, 1.5f, 1));
    const Case cases[] = {
        {{Rectf(-10000, -10000, 40000, 40000), {}, Vector2f(10000, 10000), {}, Vector2f(0, 0)}, Matrix4x4f()},
        {{Rectf(10, 20, 100, 50), {}, Vector2f(0, 0), {}, Vector2f(0, 0)}, Matrix4x4f()},
        {{Rectf(10, 20, 100, 50), {}, Vector2f(-15, 4), {}, Vector2f(0, 0)}, Matrix4x4f()},
        {{Rectf(30, 40, 60, 30), {}, Vector2f(-5, -6), {}, Vector2f(12, 9)}, Matrix4x4f()},
        {{Rectf(10, 20, 100, 50), {}, Vector2f(-15, 4), {}, Vector2f(3, 2)}, scaled},
    };
    const float W = 320, H = 240;
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const GUIClip& clip = cases[c].clip;
        const GUIClipDeviceSetup setup = CalculateGUIClipDeviceSetup(clip, cases[c].matrix, W, H, 1.0f);
        EXPECT_EQ(setup.viewport, RectT<int>(0, 0, 320, 240)) << c;
        for (const Vector2f v : {Vector2f(0, 0), Vector2f(17, 5), Vector2f(-40, 33)})
        {
            const Vector3f ndc = setup.projection.MultiplyPoint3(Vector3f(v.x, v.y, 0));
            const Vector2f pixel((ndc.x + 1) / 2 * W, (1 - ndc.y) / 2 * H);
            const Vector3f expected = cases[c].matrix.MultiplyPoint3(
                Vector3f(v.x + clip.physicalRect.x + clip.scrollOffset.x - clip.renderOffset.x,
                         v.y + clip.physicalRect.y + clip.scrollOffset.y - clip.renderOffset.y, 0));
            EXPECT_NEAR(pixel.x, expected.x, 1e-3f * std::fabs(expected.x) + 1e-3f) << c;
            EXPECT_NEAR(pixel.y, expected.y, 1e-3f * std::fabs(expected.y) + 1e-3f) << c;
        }
        // The visible rectangle's corners, in content coordinates.
        const Rectf visible(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width,
                            clip.physicalRect.height);
        const Vector3f low = setup.clipTextureMatrix.MultiplyPoint3(Vector3f(visible.x, visible.y, 5));
        const Vector3f high = setup.clipTextureMatrix.MultiplyPoint3(
            Vector3f(visible.x + visible.width, visible.y + visible.height, 5));
        EXPECT_NEAR(low.x, 1.0f / 16, 1e-5f) << c;
        EXPECT_NEAR(low.y, 1.0f / 16, 1e-5f) << c;
        EXPECT_NEAR(high.x, 15.0f / 16, 1e-5f) << c;
        EXPECT_NEAR(high.y, 15.0f / 16, 1e-5f) << c;
        EXPECT_EQ(low.z, 0.0f) << c;
    }
}

TEST(GUIClipDeviceSetup, APointCoversPixelsPerPointPixels)
{
    const GUIClip clip{Rectf(0, 0, 100, 100), {}, Vector2f(0, 0), {}, Vector2f(0, 0)};
    const GUIClipDeviceSetup setup = CalculateGUIClipDeviceSetup(clip, Matrix4x4f(), 200, 200, 2.0f);
    const Vector3f ndc = setup.projection.MultiplyPoint3(Vector3f(25, 25, 0));
    EXPECT_NEAR((ndc.x + 1) / 2 * 200, 50.0f, 1e-3f);
    EXPECT_NEAR((1 - ndc.y) / 2 * 200, 50.0f, 1e-3f);
}

TEST(GUIClipDeviceSetup, AClipOrTargetWithoutAreaKeepsTheMatricesFinite)
{
    const GUIClip empty{Rectf(10, 10, 0, 50), {}, Vector2f(0, 0), {}, Vector2f(0, 0)};
    const GUIClip normal{Rectf(10, 10, 40, 50), {}, Vector2f(0, 0), {}, Vector2f(0, 0)};
    const struct
    {
        const GUIClip* clip;
        float width, height;
    } cases[] = {{&empty, 320, 240}, {&normal, 0, 240}, {&normal, 320, 0}};
    for (const auto& c : cases)
    {
        const GUIClipDeviceSetup setup = CalculateGUIClipDeviceSetup(*c.clip, Matrix4x4f(), c.width, c.height, 1.0f);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(setup.projection[i]));
            EXPECT_TRUE(std::isfinite(setup.clipTextureMatrix[i]));
        }
        // Every point collapses onto one, and samples the transparent corner texel.
        EXPECT_EQ(setup.projection.MultiplyPoint3(Vector3f(3, 4, 0)), setup.projection.MultiplyPoint3(Vector3f(9, 1, 0)));
        EXPECT_EQ(setup.clipTextureMatrix.MultiplyPoint3(Vector3f(20, 30, 0)), Vector3f(0, 0, 0));
    }
}
