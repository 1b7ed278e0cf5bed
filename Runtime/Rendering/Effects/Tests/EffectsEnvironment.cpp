// The engine as the effects tests need it: classes registered and initialised, message handlers,
// global manager slots and the built-in shader parameter names.
#include <gtest/gtest.h>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"

namespace
{
class EffectsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        RegisterMessageHandler(Camera::kClassID, kPreRender, &CountCameraPreRender, 0);
        RegisterMessageHandler(Camera::kClassID, kPostRender, &CountCameraPostRender, 0);
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        InitBuiltinShaderParamNames();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};

::testing::Environment* const gEffectsEnvironment = ::testing::AddGlobalTestEnvironment(new EffectsEnvironment);
} // namespace
