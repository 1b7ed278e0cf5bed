// The screen watcher on a screen whose size the test sets: one event per change with the size
// already stored, handlers in the order added, and screen rectangles of renderers projected by an
// orthographic and a perspective main camera, each expected rectangle worked out from the
// camera's own projection formula.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ScreenWatcher.h"
#include "Managed/Game/Tests/SizedScreenWorld.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/RecordedScreen.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
using Game::ScreenWatcher;

std::vector<std::string> g_Heard;

class SizeListener : public qorvax::Object
{
public:
    qorvax::String* name;
    void Heard()
    {
        g_Heard.push_back(name->ToUTF8() + " " + std::to_string(ScreenWatcher::get_Instance()->lastWidth) + "x" +
                          std::to_string(ScreenWatcher::get_Instance()->lastHeight));
    }
    QORVAX_CLASS(SizeListener, qorvax::Object, "GameTests.dll", "GameTests", "SizeListener")
    {
        c.Field("name", &SizeListener::name);
        c.Method("Heard", &SizeListener::Heard);
    }
};
const game_tests::DeclareForTests<SizeListener> kDeclaredScreenWatcherTests;

te::Events::EventCallback<>* Handler(const char* name)
{
    auto* listener = qorvax::New<SizeListener>();
    listener->name = qorvax::StringNew(name);
    return te::Events::NewEventCallback<>(listener, qorvax::ClassOf<SizeListener>()->GetMethod("Heard"));
}

class ScreenWatchers : public game_tests::SizedScreenWorld
{
protected:
    ScreenWatchers() : SizedScreenWorld(400, 200) {}
    void SetUp() override
    {
        SizedScreenWorld::SetUp();
        OwnScriptOf<ScreenWatcher>();
        g_Heard.clear();
    }
    void TearDown() override
    {
        if (ScreenWatcher* watcher = ScreenWatcher::get_Instance())
            te::Object::DestroyImmediate(watcher->get_gameObject());
        SizedScreenWorld::TearDown();
    }
    // A renderer whose mesh spans the box from lo to hi.
    te::GameObject* Box(te::Vector3 lo, te::Vector3 hi)
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Box")));
        auto* mesh = qorvax::New<te::Mesh>();
        auto* vertices = qorvax::NewArray<te::Vector3>(2);
        (*vertices)[0] = lo;
        (*vertices)[1] = hi;
        mesh->set_vertices(vertices);
        mesh->RecalculateBounds();
        gameObject->AddComponent<te::MeshFilter>()->set_mesh(mesh);
        gameObject->AddComponent<te::MeshRenderer>();
        return gameObject;
    }
};

TEST_F(ScreenWatchers, ASizeChangeIsRaisedOnceWithTheNewSizeStored)
{
    ScreenWatcher* watcher = ScreenWatcher::get_Instance();
    EXPECT_EQ(ScreenWatcher::get_Instance(), watcher);
    EXPECT_EQ(watcher->get_gameObject()->get_name()->ToUTF8(), Game::Literals::kObjectScreenWatcher);
    watcher->add_ScreenSizeChanged(Handler("first"));
    te::Events::EventCallback<>* second = Handler("second");
    watcher->add_ScreenSizeChanged(second);
    RunFrame();
    EXPECT_EQ(watcher->lastWidth, 400);
    EXPECT_EQ(watcher->lastHeight, 200);
    EXPECT_TRUE(g_Heard.empty());
    s_Height = 300;
    RunFrame();
    RunFrame();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first 400x300", "second 400x300"}));
    g_Heard.clear();
    watcher->remove_ScreenSizeChanged(second);
    watcher->remove_ScreenSizeChanged(Handler("never added"));
    s_Width = 500;
    RunFrame();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first 500x300"}));
}

TEST_F(ScreenWatchers, ADestroyedWatcherIsMadeAgain)
{
    ScreenWatcher* first = ScreenWatcher::get_Instance();
    te::Object::DestroyImmediate(first->get_gameObject());
    ScreenWatcher* second = ScreenWatcher::get_Instance();
    EXPECT_NE(second, first);
    EXPECT_FALSE(te::Object::op_Equality(second, nullptr));
}

TEST_F(ScreenWatchers, RectanglesOfRenderersUnderBothProjections)
{
    // Orthographic, half height 5 over 200 pixels: 20 pixels a unit, the origin at (200, 100).
    struct Case
    {
        const char* what;
        bool orthographic;
        te::Vector3 lo, hi;
    };
    const Case cases[] = {
        {"orthographic", true, {-2, -1, 4}, {3, 2, 6}},
        {"perspective, near face nearer than far", false, {-2, -1, 4}, {3, 2, 6}},
        {"perspective, off to one side", false, {1, 1, 5}, {2, 3, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        te::Camera* camera = MainCamera(c.orthographic);
        te::GameObject* box = Box(c.lo, c.hi);
        // The camera's projection of (x, y, z): orthographic 20 px a unit; perspective
        // (H / 2) / tan 30° pixels per unit of x / z.
        auto project = [&](float x, float y, float z) {
            const double scale = c.orthographic ? 20.0 : 100.0 / std::tan(M_PI / 6.0) / z;
            return std::pair<double, double>{200.0 + x * scale, 100.0 + y * scale};
        };
        double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
        for (float x : {c.lo.x, c.hi.x})
            for (float y : {c.lo.y, c.hi.y})
                for (float z : {c.lo.z, c.hi.z})
                {
                    auto [px, py] = project(x, y, z);
                    left = std::min(left, px);
                    right = std::max(right, px);
                    bottom = std::min(bottom, py);
                    top = std::max(top, py);
                }
        const te::Rect rect = ScreenWatcher::GetScreenRect(box);
        EXPECT_NEAR(rect.get_x(), left, 1e-2);
        EXPECT_NEAR(rect.get_y(), 200.0 - top, 1e-2);
        EXPECT_NEAR(rect.get_width(), right - left, 1e-2);
        EXPECT_NEAR(rect.get_height(), top - bottom, 1e-2);
        te::Object::DestroyImmediate(camera->get_gameObject());
    }
    const te::Rect none = ScreenWatcher::GetScreenRect(Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Bare"))));
    EXPECT_EQ(none.get_width(), 0.0f);
    EXPECT_EQ(none.get_x(), 0.0f);
    // No main camera: the empty rectangle too.
    EXPECT_EQ(ScreenWatcher::GetScreenRect(Box({0, 0, 1}, {1, 1, 2})).get_width(), 0.0f);
}

TEST_F(ScreenWatchers, GuiPointsAreInsideTheHalfOpenRectangle)
{
    const te::Rect rect = {10, 20, 30, 40};
    struct Case
    {
        float x, screenY;
        bool inside;
    };
    // GUI y = 200 - screen y.
    for (const Case& c : {Case{10, 180, true}, Case{39.9f, 140.1f, true}, Case{40, 160, false},
                          Case{20, 140, false}, Case{9.9f, 170, false}, Case{20, 180.1f, false}})
        EXPECT_EQ(ScreenWatcher::ContainsGuiPoint(rect, {c.x, c.screenY}), c.inside) << c.x << " " << c.screenY;
}
} // namespace
