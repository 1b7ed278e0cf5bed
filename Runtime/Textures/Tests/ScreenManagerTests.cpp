#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/Tests/RenderTextureTestSupport.h"

namespace
{
// Player settings in their global slot for one test.
class ScreenPlayerSettingsScope
{
public:
    ScreenPlayerSettingsScope()
    {
        PlayerSettings::InitializeClass();
        settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(settings);
        SetGlobalManagerSlot(kPlayerSettings, settings);
    }
    ~ScreenPlayerSettingsScope()
    {
        SetGlobalManagerSlot(kPlayerSettings, nullptr);
        Object::DeleteObjectNow(settings);
    }
    PlayerSettings* settings;
};
} // namespace

TEST(ScreenManager, AResolutionRequestAppliesOnceWithTheMissingValuesFromTheScreen)
{
    FixedSizeScreenManager screen(800, 600);
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    screen.RequestResolution(1024, -1, -1, -1);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0], (std::vector<int>{1024, 600, 0, 0}));
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.GetRequestedWidth(), -1);

    // A pending 1 is full screen, anything else windowed.
    screen.RequestResolution(-1, -1, 1, 30);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.applied[1], (std::vector<int>{800, 600, 1, 30}));
    screen.RequestResolution(-1, -1, 7, -1);
    screen.ApplyRequestedResolution();
    EXPECT_EQ(screen.applied[2][2], 0);

    // Reapplying requests the current state where nothing is pending.
    screen.RequestResolution(-1, 480, -1, -1);
    screen.ReapplyResolution();
    EXPECT_EQ(screen.GetRequestedWidth(), 800);
    EXPECT_EQ(screen.GetRequestedHeight(), 480);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 0);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 0);
}

TEST(ScreenManager, OrientationsFollowThePlayerSettings)
{
    ScreenPlayerSettingsScope scope;
    PlayerSettings& settings = *scope.settings;
    settings.allowedAutorotateToPortrait = false;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = false;
    settings.allowedAutorotateToLandscapeLeft = true;
    FixedSizeScreenManager screen(800, 600);
    screen.EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(screen.GetEnabledOrientations(), kOrientationLandscapeLeftBit);
    EXPECT_TRUE(screen.IsOrientationEnabled(3));
    EXPECT_FALSE(screen.IsOrientationEnabled(4));
    EXPECT_FALSE(screen.IsOrientationEnabled(0));
    EXPECT_FALSE(screen.IsOrientationEnabled(33));
    settings.allowedAutorotateToLandscapeRight = true;
    settings.allowedAutorotateToLandscapeLeft = false;
    screen.EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(screen.GetEnabledOrientations(), kOrientationLandscapeRightBit);

    // A value outside the setting's range (from damaged settings) falls back to portrait, said once:
    // requesting nothing would leave the shell no orientation to show.
    struct Case
    {
        int setting, requested;
        bool refused;
    };
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 4, false},     {3, 3, false},
                          {4, 5, false}, {9, 1, true},  {-1, 1, true}, {0x7fffffff, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        FixedSizeScreenManager fresh(800, 600);
        settings.defaultScreenOrientation = c.setting;
        serialize_test::LogCapture log;
        ApplyOrientationPlayerSettings(fresh);
        EXPECT_EQ(fresh.GetRequestedOrientation(), c.requested);
        const std::string refusal = "The player settings' defaultScreenOrientation " + std::to_string(c.setting) +
                                    " is not one of 0 to 4: portrait is used";
        EXPECT_EQ(log.Count(refusal), c.refused ? 1 : 0);
        EXPECT_EQ(log.Total(), c.refused ? 1u : 0u);
    }
}

TEST(ScreenManager, CursorStateReachesThePlatform)
{
    FixedSizeScreenManager screen(800, 600);
    EXPECT_TRUE(screen.GetCursorVisible());
    screen.SetCursorInsideWindow(true);
    screen.locked = true;
    screen.SetCursorInsideWindow(false);
    EXPECT_EQ(screen.confined, (std::vector<bool>{true, false}));
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    screen.SetCursorVisible(true);
    EXPECT_TRUE(screen.cursorStates.empty());
    screen.SetCursorVisible(false);
    EXPECT_EQ(screen.cursorStates, (std::vector<bool>{false}));
}

TEST(ScreenManager, InstallingItFillsTheScreenEntries)
{
    ScreenManager* saved = GetScreenManagerPtr();
    FixedSizeScreenManager screen(320, 200);
    SetScreenManager(&screen);
    PlayerLoopServices& loop = GetPlayerLoopServices();
    ASSERT_NE(loop.getScreenWidth, nullptr);
    EXPECT_EQ(loop.getScreenWidth(), 320);
    EXPECT_EQ(loop.getScreenHeight(), 200);
    loop.setCursorInWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    screen.RequestResolution(100, 50, -1, -1);
    loop.applyPendingResolution();
    EXPECT_EQ(screen.applied.size(), 1u);
    GetEngineLifecycleServices().setCursorLock(true);
    EXPECT_EQ(screen.cursorStates, (std::vector<bool>{true}));
    SetScreenManager(nullptr);
    EXPECT_EQ(loop.getScreenWidth, nullptr);
    EXPECT_EQ(GetEngineLifecycleServices().setCursorLock, nullptr);
    SetScreenManager(saved);
}

TEST(ScreenManager, TheLowerResolutionBlitTextureIsMadeOnce)
{
    EnsureTextureClassesRegistered();
    FixedSizeScreenManager screen(800, 600);
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    texture->SetSize(1024, 768);
    EXPECT_EQ(texture->GetDataWidth(), 1024);
    Object::DeleteObjectNow(texture);
    // Destroyed elsewhere (engine clean-up): a later request makes a new one.
    LowerResBlitTexture* again = screen.GetLowerResBlitTexture();
    EXPECT_NE(again, nullptr);
    Object::DeleteObjectNow(again);
}
