// A new screen size reaches the cameras whose aspect follows their pixel rectangle: when the shell
// sets the screen's size, and when the device starts on the shell's context.
#include <gtest/gtest.h>

#include "EngineShell/ScreenManagerIPhone.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"

namespace
{
class CameraScreenSize : public ::testing::Test, public CameraSceneFixture
{
protected:
    void SetUp() override { StartCameraScene(&m_Device); }
    void TearDown() override { StopCameraScene(); }

    // The scene's 128 x 96 screen turned on its side.
    static void TurnScreen()
    {
        PlayerLoopServices& loop = GetPlayerLoopServices();
        loop.getScreenWidth = [] { return 96; };
        loop.getScreenHeight = [] { return 128; };
    }

    RecordingGfxDevice m_Device;
};
} // namespace

TEST_F(CameraScreenSize, ScreenSetSizeResetsImplicitAspects)
{
    Camera* implicit = MakeSceneCamera(Vector3f(0, 0, -3));
    Camera* fixed = MakeSceneCamera(Vector3f(0, 0, -3));
    fixed->SetAspect(2.0f);
    ASSERT_FLOAT_EQ(implicit->GetAspect(), 128.0f / 96.0f);
    TurnScreen();
    EXPECT_FLOAT_EQ(implicit->GetAspect(), 128.0f / 96.0f) << "nothing told the camera yet";
    ScreenSetSize(96, 128);
    EXPECT_FLOAT_EQ(implicit->GetAspect(), 96.0f / 128.0f);
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f) << "a set aspect stays";
}

TEST_F(CameraScreenSize, TheDevicesStartOnTheShellsContextResetsImplicitAspects)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, -3));
    TurnScreen();
    const int savedApi = GetSelectedRenderingAPI();
    SetSelectedRenderingAPI(3);
    const bool started = InitShellRendering(3);
    SetSelectedRenderingAPI(savedApi);
    if (!started) GTEST_SKIP() << "no OpenGL ES context on this machine";
    EXPECT_FLOAT_EQ(camera->GetAspect(), 96.0f / 128.0f);
    ShutdownShellRendering();
}
