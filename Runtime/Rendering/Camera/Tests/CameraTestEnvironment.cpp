// The engine the camera tests run in, in a file of its own: every test program built from this folder
// (the ThreadSanitizer stage builds only some of its files) starts it.
#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"

namespace
{
class CameraEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartCameraSceneEngine(); }
    void TearDown() override { StopCameraSceneEngine(); }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new CameraEnvironment);
} // namespace
