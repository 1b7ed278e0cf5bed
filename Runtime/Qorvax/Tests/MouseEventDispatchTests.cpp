// Mouse messages sent by the player loop's mouse-event step over several frames: what a camera's
// GUI layer hits under the mouse, and what 3D and 2D physics doubles answer for the camera's ray.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Managed/TovraEngine/SendMouseEvents.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/MouseEventDispatch.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/Tests/RecordedScreen.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
namespace te = TovraEngine;
using Messages = std::vector<std::string>;

namespace
{
// A physics query double: every ray meets `hit` (none when null); each cast's distance is kept.
class MouseRaycastDouble : public IRaycast
{
public:
    int BatchedRaycast(const dynamic_array<RaycastSegment>&, dynamic_array<BatchedRaycastHit>&, uint32_t, bool,
                       int, int, bool) const override
    {
        return 0;
    }
    bool Raycast(const Ray&, float maxDistance, uint32_t, int, RaycastHit&) const override
    {
        distances.push_back(maxDistance);
        return hit != nullptr;
    }
    void RaycastAll(const Ray&, float, uint32_t, int, dynamic_array<RaycastHit>&) const override {}
    Tovra::GameObject* GetHitGameObject(const RaycastHit&) const override { return hit; }

    mutable std::vector<float> distances;
    Tovra::GameObject* hit = nullptr;
};

class MousePhysics2DDouble : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void Interpolate() override {}
    bool Raycast(const Ray&, float distance, uint32_t, RaycastHit2D&) const override
    {
        distances.push_back(distance);
        return hit != nullptr;
    }
    Tovra::GameObject* GetRaycastHitGameObject(const RaycastHit2D&) const override { return hit; }

    mutable std::vector<float> distances;
    Tovra::GameObject* hit = nullptr;
};

// The three ways an object comes under the mouse.
enum class HitKind
{
    GUIElement,
    Collider,
    Collider2D
};
const char* KindName(HitKind kind)
{
    return kind == HitKind::GUIElement ? "GUI element" : kind == HitKind::Collider ? "collider" : "2D collider";
}

enum class Over
{
    Nothing,
    A,
    B
};

// The screen is 400 by 200 pixels; A's texture covers (0, 0)-(100, 100), B's (200, 0)-(300, 100).
const Vector2f kOverA(50, 50), kOverB(250, 50), kOverNothing(350, 150);

class MouseDispatch : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        m_Screen.emplace([] { return 400; }, [] { return 200; });
        m_OwnsRegistry = GetGUIElementRegistry() == nullptr;
        GUILayer::InitializeClass();
        m_SavedInput = GetGlobalManagerSlot(kInputManager);
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        SetGlobalManagerSlot(kInputManager, m_Input);
        SetPhysicsKitRaycast(&m_Raycast);
        SetPhysics2DManager(&m_Physics2D);
        ForgetHits();
    }
    void TearDown() override
    {
        ScriptWorld::TearDown();
        // Nothing of this world stays pressed or hovered for the next test.
        ForgetHits();
        SetPhysicsKitRaycast(nullptr);
        SetPhysics2DManager(nullptr);
        SetGlobalManagerSlot(kInputManager, m_SavedInput);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        if (m_OwnsRegistry) GUILayer::CleanupClass();
        m_Screen.reset();
    }

    static void ForgetHits()
    {
        for (qorvax::Array<te::HitInfo>* hits :
             {te::SendMouseEvents::s_LastHit, te::SendMouseEvents::s_MouseDownHit, te::SendMouseEvents::s_CurrentHit})
            if (hits != nullptr)
                for (int32_t i = 0; i < hits->Length(); ++i)
                    (*hits)[i] = {nullptr, nullptr};
        te::SendMouseEvents::s_MouseHandled = false;
    }

    // An active object with the components, made as loading makes it.
    Tovra::GameObject& MakeObject(const char* name, std::initializer_list<Component*> components)
    {
        Tovra::GameObject& gameObject = NewGameObject(name, false);
        for (Component* component : components)
            gameObject.AddComponentInternal(component);
        gameObject.Activate();
        return gameObject;
    }
    Camera& MakeCamera(const char* name = "Camera")
    {
        auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* layer = static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        MakeObject(name, {camera, layer});
        return *camera;
    }
    // A receiver of the mouse messages with a GUI texture over the inset, at local z 1.
    Tovra::GameObject& MakeTarget(const char* name, const Rectf& inset)
    {
        auto* texture =
            static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetPixelInset(inset);
        Tovra::GameObject& gameObject = MakeObject(name, {texture});
        auto& transform = static_cast<Transform&>(*gameObject.QueryTransform());
        transform.SetLocalPosition(Vector3f(0, 0, 1));
        transform.SetLocalScale(Vector3f(0, 0, 1));
        LoadBehaviour(gameObject, &ScriptFor(ClassOf<MouseReceiver>()));
        GetGUIElementRegistry()->ApplyPending();
        return gameObject;
    }
    void MakeScene()
    {
        m_Camera = &MakeCamera();
        m_A = &MakeTarget("A", Rectf(0, 0, 100, 100));
        m_B = &MakeTarget("B", Rectf(200, 0, 100, 100));
    }
    template <class T> static ScriptingClassPtr ClassOf() { return reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<T>()); }

    // One frame of the player loop's step: the button as given (pressed or released only when it
    // changes), the mouse over the object for the kind, then the messages it sent.
    Messages Frame(HitKind kind, Over over, bool button)
    {
        m_Input->ClearFrameState();
        if (button != m_Input->GetKey(kKeyMouse0)) m_Input->SetKeyState(kKeyMouse0, button);
        Tovra::GameObject* target = over == Over::A ? m_A : over == Over::B ? m_B : nullptr;
        m_Raycast.hit = kind == HitKind::Collider ? target : nullptr;
        m_Physics2D.hit = kind == HitKind::Collider2D ? target : nullptr;
        const bool overTexture = kind == HitKind::GUIElement && target != nullptr;
        m_Input->SetMousePosition(!overTexture ? kOverNothing : over == Over::A ? kOverA : kOverB);
        GetPlayerLoopServices().sendMouseEvents(0);
        return TakeCalls();
    }

    std::optional<RecordedScreen> m_Screen;
    MouseRaycastDouble m_Raycast;
    MousePhysics2DDouble m_Physics2D;
    InputManager* m_Input = nullptr;
    Object* m_SavedInput = nullptr;
    bool m_OwnsRegistry = false;
    Camera* m_Camera = nullptr;
    Tovra::GameObject* m_A = nullptr;
    Tovra::GameObject* m_B = nullptr;
};

constexpr HitKind kAllKinds[] = {HitKind::GUIElement, HitKind::Collider, HitKind::Collider2D};

// Each frame: where the mouse is, whether the button is held, and the exact messages that frame.
struct MouseStep
{
    Over over;
    bool button;
    Messages messages;
};
struct MouseScenario
{
    const char* what;
    std::vector<MouseStep> steps;
};
} // namespace

TEST_F(MouseDispatch, PressReleaseAndMovesGiveTheExactMessagesForEveryKind)
{
    ASSERT_EQ(GetPlayerLoopServices().sendMouseEvents, &DispatchMouseEventsToScripts);
    const MouseScenario scenarios[] = {
        {"press and release on one object",
         {{Over::A, false, {"A OnMouseEnter", "A OnMouseOver"}},
          {Over::A, true, {"A OnMouseDown", "A OnMouseOver"}},
          {Over::A, true, {"A OnMouseDrag", "A OnMouseOver"}},
          {Over::A, false, {"A OnMouseUpAsButton", "A OnMouseUp", "A OnMouseOver"}},
          {Over::Nothing, false, {"A OnMouseExit"}}}},
        {"press on A, release over B",
         {{Over::A, true, {"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"}},
          {Over::B, true, {"A OnMouseDrag", "A OnMouseExit", "B OnMouseEnter", "B OnMouseOver"}},
          {Over::B, true, {"A OnMouseDrag", "B OnMouseOver"}},
          {Over::B, false, {"A OnMouseUp", "B OnMouseOver"}},
          {Over::B, false, {"B OnMouseOver"}},
          {Over::Nothing, false, {"B OnMouseExit"}}}},
        {"from A to B in one frame",
         {{Over::A, false, {"A OnMouseEnter", "A OnMouseOver"}},
          {Over::B, false, {"A OnMouseExit", "B OnMouseEnter", "B OnMouseOver"}},
          {Over::Nothing, false, {"B OnMouseExit"}}}},
        {"pressed over nothing, released over A",
         {{Over::Nothing, true, {}}, {Over::A, true, {"A OnMouseEnter", "A OnMouseOver"}},
          {Over::A, false, {"A OnMouseOver"}},
          {Over::Nothing, false, {"A OnMouseExit"}}}},
    };
    MakeScene();
    for (HitKind kind : kAllKinds)
        for (const MouseScenario& scenario : scenarios)
        {
            int frame = 0;
            for (const MouseStep& step : scenario.steps)
                EXPECT_EQ(Frame(kind, step.over, step.button), step.messages)
                    << KindName(kind) << ", " << scenario.what << ", frame " << frame++;
        }
}

// Marked as used for one frame: nothing is hit, the hovered object is left and nothing is over;
// the frame after, the mouse finds it again.
TEST_F(MouseDispatch, AfterSetMouseMovedNothingIsHitThatFrame)
{
    MakeScene();
    for (HitKind kind : kAllKinds)
    {
        EXPECT_EQ(Frame(kind, Over::A, false), (Messages{"A OnMouseEnter", "A OnMouseOver"})) << KindName(kind);
        te::SendMouseEvents::SetMouseMoved();
        m_Raycast.distances.clear();
        EXPECT_EQ(Frame(kind, Over::A, false), (Messages{"A OnMouseExit"})) << KindName(kind);
        EXPECT_TRUE(m_Raycast.distances.empty()) << "no cast while the mouse is handled";
        EXPECT_EQ(Frame(kind, Over::A, false), (Messages{"A OnMouseEnter", "A OnMouseOver"})) << KindName(kind);
        EXPECT_EQ(Frame(kind, Over::Nothing, false), (Messages{"A OnMouseExit"})) << KindName(kind);
    }
}

// A pressed target destroyed between frames gets no drag, up or exit; a hovered one no exit.
TEST_F(MouseDispatch, ADestroyedTargetReceivesNothing)
{
    m_Camera = &MakeCamera();
    for (HitKind kind : kAllKinds)
    {
        m_A = &MakeTarget("A", Rectf(0, 0, 100, 100));
        m_B = &MakeTarget("B", Rectf(200, 0, 100, 100));
        EXPECT_EQ(Frame(kind, Over::A, true), (Messages{"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"}))
            << KindName(kind);
        DestroyObjectWithChecks(m_A, true);
        m_A = nullptr;
        EXPECT_EQ(Frame(kind, Over::Nothing, true), Messages{}) << KindName(kind);
        EXPECT_EQ(Frame(kind, Over::B, false), (Messages{"B OnMouseEnter", "B OnMouseOver"})) << KindName(kind);
        DestroyObjectWithChecks(m_B, true);
        m_B = nullptr;
        EXPECT_EQ(Frame(kind, Over::Nothing, false), Messages{}) << KindName(kind);
    }
}

// A camera whose event mask is 0 still hit-tests its GUI layer but casts no ray.
TEST_F(MouseDispatch, EventMaskZeroGivesGUIElementHitsOnly)
{
    MakeScene();
    m_Camera->SetEventMask(0);
    m_Input->SetMousePosition(kOverA);
    m_Raycast.hit = m_Physics2D.hit = m_B;
    GetPlayerLoopServices().sendMouseEvents(0);
    EXPECT_EQ(TakeCalls(), (Messages{"A OnMouseEnter", "A OnMouseOver"}));
    EXPECT_TRUE(m_Raycast.distances.empty());
    EXPECT_TRUE(m_Physics2D.distances.empty());

    m_Camera->SetEventMask(~0u);
    GetPlayerLoopServices().sendMouseEvents(0);
    EXPECT_EQ(TakeCalls(), (Messages{"A OnMouseOver", "B OnMouseEnter", "B OnMouseOver", "B OnMouseEnter", "B OnMouseOver"}));
}

// The search distance along the camera's ray: the clip range over the ray's z, or without end
// for a ray parallel to the screen plane (an orthographic camera looking along x).
TEST_F(MouseDispatch, TheRaySearchesTheClipRangeOrWithoutEndWhenParallelToTheScreen)
{
    MakeScene();
    m_Camera->SetNear(0.5f);
    m_Camera->SetFar(100.5f);
    struct Case
    {
        const char* what;
        Vector3f forward; // the camera's viewing direction in world space, an axis
        float distance;
    };
    for (const Case& c : {Case{"looking along z", Vector3f(0, 0, 1), 100.0f},
                          Case{"looking along x", Vector3f(1, 0, 0), std::numeric_limits<float>::infinity()}})
    {
        // Exact axes, so a sideways ray's z is exactly 0: camera space looks down its -z.
        const Vector3f up(0, 1, 0), right = Cross(up, c.forward);
        Matrix4x4f worldToCamera;
        worldToCamera.SetIdentity();
        for (int column = 0; column < 3; ++column)
        {
            worldToCamera.Get(0, column) = right[column];
            worldToCamera.Get(1, column) = up[column];
            worldToCamera.Get(2, column) = -c.forward[column];
        }
        m_Camera->SetOrthographic(true);
        m_Camera->SetWorldToCameraMatrix(worldToCamera);
        m_Raycast.distances.clear();
        m_Physics2D.distances.clear();
        Frame(HitKind::Collider, Over::Nothing, false);
        ASSERT_EQ(m_Raycast.distances.size(), 1u) << c.what;
        ASSERT_EQ(m_Physics2D.distances.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(m_Raycast.distances[0], c.distance) << c.what;
        EXPECT_FLOAT_EQ(m_Physics2D.distances[0], c.distance) << c.what;
    }
}
