#pragma once
// A world for script-component tests: the object model with its managers, a ready QorvaxManager
// over "TovraEngine.dll" and "ScriptTests.dll", and helpers that make scripts, game objects and
// behaviours as loading and AddComponent make them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestClasses.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

namespace script_tests
{
class ScriptWorld : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    QorvaxScript& ScriptFor(ScriptingClassPtr klass);
    Tovra::GameObject& NewGameObject(const char* name, bool active = true);
    // A behaviour as loading leaves it: attached, enabled or not, script bound, then awoken.
    QorvaxBehaviour& LoadBehaviour(Tovra::GameObject& gameObject, QorvaxScript* script, bool enabled = true,
                                   bool persistent = false);
    // A behaviour without a game object (a scriptable object), bound and awoken as on load.
    QorvaxBehaviour& LoadAsset(QorvaxScript& script);
    // One frame's passes: start-of-frame delayed calls, fixed, update, late update.
    void RunFrame();
    // The calls recorded since the last take.
    std::vector<std::string> TakeCalls();

    std::unique_ptr<bridge_tests::ReadyManager> m_Manager;
    std::vector<int> m_Objects;
};
} // namespace script_tests
