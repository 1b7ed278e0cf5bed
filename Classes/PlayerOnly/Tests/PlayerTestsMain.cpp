// Runs the tests, or, when the environment names a check, acts as the player for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SampleScripts/SampleScriptsAssembly.h"
#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"

namespace
{
// The cases write their bundles with the engine's own classes, script assets with the managed
// runtime: both run in this process, without graphics, for the whole program.
class BundleWriterEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        PlayerPreInitialize();
        RegisterTovraEngineAssembly();
        RegisterTovraEngineUIAssembly();
        RegisterCanvasTweensAssembly();
        RegisterGameAssembly();
        RegisterSampleScriptsAssembly();
        RegisterPlayerTestScriptsAssembly();
        static const char* const runtimeArguments[] = {""};
        QorvaxInitializeRuntime("", "", 1, runtimeArguments);
        InitializeEngineNoGraphics();
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (const char* check = std::getenv(kPlayerCheckVariable))
        return RunPlayerCheckChild(check, std::getenv(kPlayerBundleVariable));
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new BundleWriterEnvironment);
    return RUN_ALL_TESTS();
}
