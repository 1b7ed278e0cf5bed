// The cases' scripts ("PlayerTests.dll"): two behaviours that print when they wake, so a case can
// see the order in which loaded scripts wake.
#include <cstdio>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace PlayerTests
{
class AwakeReporterA : public TovraEngine::QorvaxBehaviour
{
public:
    void Awake() { CheckLine("awake A"); }

    QORVAX_CLASS(AwakeReporterA, TovraEngine::QorvaxBehaviour, "PlayerTests.dll", "PlayerTests",
                 "AwakeReporterA")
    {
        c.Method("Awake", &AwakeReporterA::Awake);
    }
};

class AwakeReporterB : public TovraEngine::QorvaxBehaviour
{
public:
    void Awake() { CheckLine("awake B"); }

    QORVAX_CLASS(AwakeReporterB, TovraEngine::QorvaxBehaviour, "PlayerTests.dll", "PlayerTests",
                 "AwakeReporterB")
    {
        c.Method("Awake", &AwakeReporterB::Awake);
    }
};
} // namespace PlayerTests

void RegisterPlayerTestScriptsAssembly()
{
    qorvax::RegisterAssemblyDefinition("PlayerTests.dll",
                                       []
                                       {
                                           qorvax::ClassOf<PlayerTests::AwakeReporterA>();
                                           qorvax::ClassOf<PlayerTests::AwakeReporterB>();
                                       });
}
