#pragma once
// The world UI tests run in: the engine's object model and managers, the runtime with
// "TovraEngine.dll" and "TovraEngine.UI.dll" (and the tests' own "UITests.dll"), a player loop
// whose frames advance a test-owned platform clock by chosen deltas under a chosen time scale,
// and the UI classes' static state reset between cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Textures/ScreenManager.h"

class QorvaxManager;
class TimeManager;

namespace ui_tests
{
// The screen the world's overlay canvases fill.
class UITestScreen : public ScreenManager
{
public:
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    float GetDPI() override { return dpi; }
    int width = 160;
    int height = 120;
    float dpi = 0;
};

// What a canvas renderer holds from its last SetMesh: positions, colours and the indices of its
// first sub-mesh.
struct ReceivedMesh
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colours;
    std::vector<int> indices;
};

class UITestWorld : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    Tovra::GameObject& NewGameObject(const char* name, bool active = true);
    // A script component of the managed class, attached and awoken as loading leaves it.
    QorvaxBehaviour& AddScript(Tovra::GameObject& gameObject, qorvax::Class* klass, bool enabled = true);
    template <class T> T* AddScript(Tovra::GameObject& gameObject, bool enabled = true)
    {
        return static_cast<T*>(ManagedOf(AddScript(gameObject, qorvax::ClassOf<T>(), enabled)));
    }
    static qorvax::Object* ManagedOf(QorvaxBehaviour& behaviour);
    // The managed object of an engine object, of the managed class T.
    template <class T> static T* Managed(Object& native) { return static_cast<T*>(ManagedObjectOf(native)); }
    // The engine object of a managed one; null when it has none.
    static Object* NativeOf(qorvax::Object* managed);
    // A game object with a rect transform, placed at the parent's origin.
    Tovra::GameObject& NewUIObject(const char* name, Tovra::GameObject* parent = nullptr);
    // An engine component (canvas, canvas renderer, canvas group) added as a loaded scene has it.
    Component& AddEngineComponent(Tovra::GameObject& gameObject, int classID);
    static ReceivedMesh MeshOf(Tovra::GameObject& gameObject);
    void Destroy(Object& object);

    // The platform code scripts see from now to the end of the case; 8, the player's, at the start.
    static void SetRuntimePlatform(int code);
    // One player-loop frame after the clock moved by `seconds`.
    void Frame(double seconds);
    void SetTimeScale(float scale);

    // Log entries written since the last take: "<type> <message>".
    std::vector<std::string> TakeLog();

private:
    static void RecordLog(const char* message, const char* stripped, int logType, bool);
    static void ResetStaticState(const char* imageName);
    static qorvax::Object* ManagedObjectOf(Object& native);

    PlatformLayer m_Layer;
    TimeManager* m_Time = nullptr;
    QorvaxManager* m_Manager = nullptr;
    std::vector<int> m_Objects;

protected:
    UITestScreen m_Screen;
    // Assemblies of libraries over the UI library that a derived world also loads (and whose
    // static state it resets); registered before SetUp.
    std::vector<const char*> m_ExtraAssemblies;

private:
    ScreenManager* m_SavedScreen = nullptr;
};

// UI tests declare their managed classes to "UITests.dll" through one of these at namespace scope.
struct UITestClass
{
    explicit UITestClass(qorvax::Class* (*declare)());
};
} // namespace ui_tests
