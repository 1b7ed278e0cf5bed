// The engine as the effects tests need it: classes registered and initialised, message handlers,
// global manager slots and the built-in shader parameter names.
#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"

namespace
{
class EffectsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartCameraSceneEngine(); }
    void TearDown() override { StopCameraSceneEngine(); }
};

::testing::Environment* const gEffectsEnvironment = ::testing::AddGlobalTestEnvironment(new EffectsEnvironment);
} // namespace
