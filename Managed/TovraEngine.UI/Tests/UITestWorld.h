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
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"

class QorvaxManager;
class TimeManager;

namespace ui_tests
{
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
    void Destroy(Object& object);

    // One player-loop frame after the clock moved by `seconds`.
    void Frame(double seconds);
    void SetTimeScale(float scale);

    // Log entries written since the last take: "<type> <message>".
    std::vector<std::string> TakeLog();

private:
    static void RecordLog(const char* message, const char* stripped, int logType, bool);
    static void ResetStaticState(const char* imageName);

    PlatformLayer m_Layer;
    TimeManager* m_Time = nullptr;
    QorvaxManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};

// UI tests declare their managed classes to "UITests.dll" through one of these at namespace scope.
struct UITestClass
{
    explicit UITestClass(qorvax::Class* (*declare)());
};
} // namespace ui_tests
