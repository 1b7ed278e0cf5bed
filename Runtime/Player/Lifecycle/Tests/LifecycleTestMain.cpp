// Runs the in-process tests on an engine started without graphics, or, when the environment names
// a scenario, acts as the player shell for that scenario (see PlayerScenarios.h).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Player/Lifecycle/Tests/LifecycleTestSupport.h"
#include "Runtime/Player/Lifecycle/Tests/PlayerScenarios.h"
#include "Runtime/Player/PlayerLifecycle.h"

namespace
{
// The in-process tests share one engine: started like the player, without settings data and
// without a device, kept until every test ran. The allocators stay active after it (static objects still free their blocks).
class EngineEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        CaptureConsole();
        RegisterTestClasses();
        PlayerPreInitialize();
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
    }
    void TearDown() override { CleanupEngine(); }
};
} // namespace

int main(int argc, char** argv)
{
    if (const char* scenario = std::getenv(kScenarioVariable))
        return RunPlayerScenario(scenario, std::getenv(kBundleVariable));
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new EngineEnvironment);
    return RUN_ALL_TESTS();
}
