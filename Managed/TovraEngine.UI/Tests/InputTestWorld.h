#pragma once
// The UI world with input and physics: an input manager (mouse position and buttons), the touch
// table over a game view as large as the 160 x 120 screen (one point per pixel), the 3D physics
// kit with its manager, and a tag manager whose sorting layers tests may choose.
#include "EngineShell/TouchTable.h"
#include "Kits/UIKit/Views.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Camera.h"

class InputManager;
class PhysicsManager;
class TagManager;

namespace ui_tests
{
class InputTestWorld : public UITestWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A camera at the position looking along +z; orthographic ones show 10 units of height.
    TovraEngine::Camera* NewCamera(const char* name, const Vector3f& position, float depth, bool orthographic = true,
                                   bool main = false);
    // A unit box collider at the world position, under the parent when given.
    Tovra::GameObject& NewBox(const char* name, const Vector3f& position, Tovra::GameObject* parent = nullptr);
    static void Place(Tovra::GameObject& gameObject, const Vector3f& position);
    // The managed face of any engine object.
    template <class T> static T* ManagedAs(Object& native) { return Managed<T>(native); }

    // Sorting layers in drawing order; "Default" must be among them with identifier 0.
    void UseSortingLayers(const std::vector<std::pair<std::string, uint32_t>>& layers);

    // One finger's touch for the next frame's snapshot, at screen pixel (x, y).
    void Touch(uint64_t finger, uikit::UITouch::Phase phase, float x, float y,
               uikit::UITouch::Type type = uikit::UITouch::Direct);
    // Publishes the touches given since the last frame, then runs one frame.
    void InputFrame(double seconds = 0.02);
    InputManager& Input() { return *m_Input; }

private:
    static uikit::UIView* MainView();

    InputManager* m_Input = nullptr;
    PhysicsManager* m_Physics = nullptr;
    TagManager* m_Tags = nullptr;
    Object* m_SavedTags = nullptr;
    Object* m_SavedInput = nullptr;
    TouchInputShell m_SavedShell;
    std::vector<uikit::UITouch> m_Pending;
    uikit::UIView m_View{uikit::CGRectMake(0, 0, 160, 120)};
};
} // namespace ui_tests
