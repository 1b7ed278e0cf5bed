#pragma once
// The script world with a running player loop: a time manager over a clock the test moves by
// 0.2 s per frame (one fixed step per frame; a derived world may choose another frame), and a host
// behaviour whose Update is recorded.
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/Tests/CoroutineTestClasses.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"

class TimeManager;

namespace script_tests
{
inline ScriptingObjectPtr Managed(qorvax::Object* object)
{
    return scripting_detail::Engine(object);
}
// The very function, so a file that also uses the detail namespace sees one candidate.
using scripting_detail::Kit;

class CoroutineWorld : public ScriptWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr double kFrameSeconds = 0.2;

    // A game object "Host" with a CoroutineHost behaviour, active and enabled.
    QorvaxBehaviour& NewHost(const char* name = "Host");
    void DestroyHost(QorvaxBehaviour& host);
    // One player-loop frame, then "|"; without updates the host's "Update" entries are dropped.
    void Frame(bool recordUpdates = true);
    // What the finaliser does for each managed Coroutine, on the main thread; the objects forget
    // their records.
    void ReleaseManagedCoroutines(std::vector<ScriptingObjectPtr>& coroutines);

protected:
    // The frame and fixed step; set before SetUp.
    double m_FrameSeconds = kFrameSeconds;
    TimeManager* m_Time = nullptr;

private:
    PlatformLayer m_Layer;
};
} // namespace script_tests
