#include <gtest/gtest.h>

#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/Tests/IOSTestSandbox.h"
#include "Runtime/Loading/EngineLifecycleServices.h"

namespace
{
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetIOSScreenState();
        uikit::UIApplication::sharedApplication().Reset();
    }
    void TearDown() override
    {
        ResetIOSScreenState();
        uikit::UIApplication::sharedApplication().Reset();
    }
    IOSScreenState& State() { return GetIOSScreenState(); }
    ScreenManagerIPhone m_Manager;
};
} // namespace

TEST_F(ScreenManagerTest, TheOrientationRuleSwapsARequestAgainstTheOrientation)
{
    struct Case
    {
        int width, height, orientation;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {1024, 768, 1, 768, 1024}, {1024, 768, 2, 768, 1024}, {1024, 768, 3, 1024, 768}, {1024, 768, 4, 1024, 768},
        {768, 1024, 3, 1024, 768}, {768, 1024, 4, 1024, 768}, {768, 1024, 1, 768, 1024}, {800, 800, 1, 800, 800},
        {1024, 768, 0, 1024, 768}, {1024, 768, 5, 1024, 768}, {1024, -1, 1, 1024, -1},   {0, 768, 3, 0, 768},
    };
    for (const Case& c : cases)
    {
        IOSScreenState state;
        state.requestedWidth = c.width;
        state.requestedHeight = c.height;
        ApplyOrientationRule(state, c.orientation);
        EXPECT_EQ(state.requestedWidth, c.expectWidth) << c.width << "x" << c.height << " o" << c.orientation;
        EXPECT_EQ(state.requestedHeight, c.expectHeight) << c.width << "x" << c.height << " o" << c.orientation;
    }
}

TEST_F(ScreenManagerTest, SurfaceReportsCorrectTheOrientationByTheAspect)
{
    struct Case
    {
        int width, height, orientation;
        int settled;
    };
    const Case cases[] = {
        {2048, 1536, 1, 3}, {2048, 1536, 2, 4}, {1536, 2048, 3, 2}, {1536, 2048, 4, 1},
        {1536, 2048, 1, 1}, {2048, 1536, 3, 3}, {1024, 1024, 2, 2}, {2048, 1536, 0, 0},
    };
    for (const Case& c : cases)
    {
        ResetIOSScreenState();
        EXPECT_EQ(ScreenOnSurfaceSizeChanged(c.width, c.height, c.orientation), c.settled) << c.width << "x" << c.height << " o" << c.orientation;
        EXPECT_EQ(m_Manager.GetScreenOrientation(), c.settled);
        EXPECT_EQ(State().surfaceWidth, c.width);
        if (c.orientation != 0)
        {
            EXPECT_EQ(m_Manager.GetWidth(), c.width);
            EXPECT_EQ(m_Manager.GetHeight(), c.height);
            EXPECT_EQ(State().requestedOrientation, c.settled);
        }
        else
            EXPECT_EQ(m_Manager.GetWidth(), 0);
    }
}

TEST_F(ScreenManagerTest, ResolutionRequestsFollowTheShownOrientation)
{
    ScreenOnSurfaceSizeChanged(768, 1024, 1);
    m_Manager.RequestResolution(1024, 768, 1, 30);
    EXPECT_EQ(State().requestedWidth, 768);
    EXPECT_EQ(State().requestedHeight, 1024);
    EXPECT_EQ(m_Manager.GetRequestedWidth(), 1024); // the base keeps the request as made
    EXPECT_EQ(m_Manager.GetRequestedRefreshRate(), 30);

    ResetIOSScreenState();
    ScreenOnSurfaceSizeChanged(1024, 768, 3);
    m_Manager.RequestResolution(1024, 768, 1, 30);
    EXPECT_EQ(State().requestedWidth, 1024);
    int width = 0, height = 0;
    ScreenGetRenderSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // A surface in the other orientation turns the request and sizes the screen from it.
    ScreenOnSurfaceSizeChanged(1536, 2048, 1);
    EXPECT_EQ(m_Manager.GetWidth(), 768);
    EXPECT_EQ(m_Manager.GetHeight(), 1024);
    ScreenManager::Resolution current = m_Manager.GetCurrentResolution();
    EXPECT_EQ(current.width, 768);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(m_Manager.IsFullScreen());
}

TEST_F(ScreenManagerTest, AnAutoRotationRequestStaysWhileAFixedOneFollowsTheSurface)
{
    m_Manager.RequestOrientation(5);
    EXPECT_TRUE(ScreenIsAutorotating());
    EXPECT_EQ(ScreenOnSurfaceSizeChanged(2048, 1536, 1), 3);
    EXPECT_EQ(State().requestedOrientation, 5);
    EXPECT_EQ(m_Manager.GetRequestedOrientation(), 5);
    EXPECT_EQ(ScreenGetTargetOrientation(), 3);

    m_Manager.RequestOrientation(1);
    EXPECT_FALSE(ScreenIsAutorotating());
    EXPECT_EQ(ScreenGetTargetOrientation(), 1);
    EXPECT_EQ(ScreenOnSurfaceSizeChanged(2048, 1536, 2), 4);
    EXPECT_EQ(State().requestedOrientation, 4);

    // With auto-rotation the rule keeps a request in line with what is shown.
    ResetIOSScreenState();
    ScreenOnSurfaceSizeChanged(768, 1024, 1);
    State().requestedWidth = 1024;
    State().requestedHeight = 768;
    m_Manager.RequestOrientation(5);
    EXPECT_EQ(State().requestedWidth, 768);
}

TEST_F(ScreenManagerTest, SleepFollowsTheIdleTimer)
{
    struct Case
    {
        int set;
        bool idleTimerDisabled;
        int timeout;
    };
    const Case cases[] = {{-1, true, -1}, {-2, false, 15}, {0, false, 15}, {-1, true, -1}, {300, false, 15}};
    for (const Case& c : cases)
    {
        m_Manager.SetSleepTimeout(c.set);
        EXPECT_EQ(uikit::UIApplication::sharedApplication().isIdleTimerDisabled(), c.idleTimerDisabled) << c.set;
        EXPECT_EQ(m_Manager.GetSleepTimeout(), c.timeout) << c.set;
    }
}

TEST_F(ScreenManagerTest, OrientationQueriesAndTheSlotsScriptsMustNotUse)
{
    IOSTestSandbox sandbox;
    uikit::DeviceProfile profile;
    profile.machine = "iPhone7,1";
    uikit::SetDeviceProfile(profile);
    EXPECT_EQ(m_Manager.GetDPI(), 401.0f);

    ScreenOnSurfaceSizeChanged(750, 1334, 1);
    ConsoleCapture console;
    m_Manager.SetScreenOrientation(4);
    EXPECT_EQ(console.Text(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(m_Manager.GetScreenOrientation(), 1);

    ScreenManager* saved = GetScreenManagerPtr();
    SetScreenManager(&m_Manager);
    m_Manager.SetIsOrientationEnabled(4, true);
    m_Manager.SetIsOrientationEnabled(1, true);
    m_Manager.SetIsOrientationEnabled(1, false);
    EXPECT_TRUE(ScreenIsOrientationAllowed(3));
    EXPECT_FALSE(ScreenIsOrientationAllowed(1));
    for (int outside : {0, -1, 33})
        EXPECT_FALSE(ScreenIsOrientationAllowed(outside)) << outside;
    SetScreenManager(saved);
    EXPECT_FALSE(saved != nullptr ? false : ScreenIsOrientationAllowed(3));
}

TEST_F(ScreenManagerTest, TheEngineStartUpCreatesTheIPhoneScreenManager)
{
    EngineLifecycleServices saved = GetEngineLifecycleServices();
    ScreenManager* previous = GetScreenManagerPtr();
    SetScreenManager(nullptr);
    InstallScreenManagerIPhone();
    GetEngineLifecycleServices().createScreenManager();
    EXPECT_NE(dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()), nullptr);
    ScreenOnSurfaceSizeChanged(640, 1136, 1);
    EXPECT_EQ(GetScreenManager().GetWidth(), 640);
    GetEngineLifecycleServices().destroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    GetEngineLifecycleServices() = saved;
    SetScreenManager(previous);
}
