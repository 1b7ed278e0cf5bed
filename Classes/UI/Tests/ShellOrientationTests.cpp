// Orientation rules of the shell: rotations between interface orientations, the launch screen's
// choice of image and supported orientations, the root view controllers following the engine's
// orientation requests, and the main view's size and orientation reports.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/Tests/ShellTestSupport.h"
#include "Classes/UI/TovraView.h"

namespace
{
uikit::CGAffineTransform RotationByDegrees(double degrees)
{
    return uikit::CGAffineTransformMakeRotation(degrees * std::numbers::pi / 180.0);
}

TEST(ShellOrientation, OrientationAfterTransformOverEveryQuarterTurn)
{
    // Rows: angle; columns: the result for orientations 0 (unknown) to 4.
    struct Row
    {
        double degrees;
        int after[5];
    };
    const Row rows[] = {
        {0, {0, 1, 2, 3, 4}},
        {90, {0, 3, 4, 2, 1}},
        {-90, {0, 4, 3, 1, 2}},
        {180, {0, 2, 1, 4, 3}},
        {-180, {0, 2, 1, 4, 3}},
        // Transform components that are only nearly exact round to the same angle.
        {89.9999, {0, 3, 4, 2, 1}},
    };
    for (const Row& row : rows)
        for (int o = 0; o <= 4; ++o)
            EXPECT_EQ(OrientationAfterTransform(o, RotationByDegrees(row.degrees)), row.after[o])
                << row.degrees << " degrees from " << o;

    // A rotation applied to an unknown orientation is reported; a turn back undoes a turn.
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(0, RotationByDegrees(90)), 0);
    EXPECT_EQ(OrientationAfterTransform(7, RotationByDegrees(-90)), 7);
    EXPECT_EQ(OrientationAfterTransform(0, RotationByDegrees(0)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\nrotation unhandled: -90\n");
    for (int o = 1; o <= 4; ++o)
        EXPECT_EQ(OrientationAfterTransform(OrientationAfterTransform(o, RotationByDegrees(90)), RotationByDegrees(-90)), o);
}

TEST(ShellOrientation, AnAngleOffTheQuarterTurnsIsAContractViolation)
{
    ShellFixture shell;
    EXPECT_EQ(OrientationAfterTransform(1, RotationByDegrees(45)), 1);
    ASSERT_EQ(shell.assertions.size(), 1u);
    EXPECT_EQ(shell.assertions[0], "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
}

TEST(ShellOrientation, TransformsBetweenOrientationsAreTheTurnsBetweenThem)
{
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to) << from << " to " << to;
    // Values of 5 and more, and negative ones, are portrait.
    const int clamped[][2] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {200, 1}, {-1, 1}};
    for (const auto& c : clamped) EXPECT_EQ(ClampOrientation(c[0]), c[1]) << c[0];
}

TEST(ShellOrientation, OrientingAViewSwapsItsBoundsForAQuarterTurn)
{
    ShellFixture shell;
    uikit::UIViewController controller;
    uikit::UIView view(uikit::CGRectMake(0, 0, 320, 480));
    OrientViewForOrientation(&controller, &view, 3);
    EXPECT_NEAR(view.bounds().size.width, 480, 1e-9);
    EXPECT_NEAR(view.bounds().size.height, 320, 1e-9);
    // Turned again to the same orientation, nothing changes; back to portrait, the size returns.
    OrientViewForOrientation(&controller, &view, 3);
    EXPECT_NEAR(view.bounds().size.width, 480, 1e-9);
    OrientViewForOrientation(&controller, &view, 1);
    EXPECT_NEAR(view.bounds().size.width, 320, 1e-9);
    EXPECT_NEAR(view.bounds().size.height, 480, 1e-9);
}

TEST(ShellLaunchScreen, LaunchImageNamesByScreenAndSystem)
{
    struct Case
    {
        const char* screen;
        LaunchScreenTraits traits;
        const char* orientation;
        const char* file;
        const char* asset;
    };
    const Case cases[] = {
        {"phone 320x568 @2x", {0, 320, 568, 2, true}, "", "LaunchImage-700-568h@2x", "LaunchImage~568h"},
        {"phone 375x667 @2x", {0, 375, 667, 2, true}, "", "LaunchImage-800-667h@2x", "LaunchImage~667h"},
        {"phone 375x667 @3x keeps @2x", {0, 375, 667, 3, true}, "", "LaunchImage-800-667h@2x", "LaunchImage~667h"},
        {"phone 414x736 @3x portrait", {0, 414, 736, 3, true}, "-Portrait", "LaunchImage-800-Portrait-736h@3x", "LaunchImage~736h"},
        {"phone 320x480 @2x", {0, 320, 480, 2, true}, "", "LaunchImage-700@2x", "LaunchImage"},
        {"phone 320x480 @1x before OS 7", {0, 320, 480, 1, false}, "", "LaunchImage", "LaunchImage"},
        {"tablet @2x landscape", {1, 1024, 768, 2, true}, "-Landscape", "LaunchImage-700-Landscape@2x~ipad", "LaunchImage~iPad"},
        {"tablet @1x before OS 7", {1, 1024, 768, 1, false}, "-Portrait", "LaunchImage-Portrait~ipad", "LaunchImage~iPad"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LaunchImageFileName(c.traits, c.orientation), c.file) << c.screen;
        EXPECT_EQ(LaunchImageAssetName(c.traits), c.asset) << c.screen;
    }

    LaunchScreenFlags flags;
    flags.SplashFollowsOrientation = true;
    flags.SupportsLandscapeLeft = true;
    EXPECT_EQ(LaunchOrientationSuffix(flags, 1), "-Landscape") << "no portrait supported";
    flags.SupportsPortrait = true;
    EXPECT_EQ(LaunchOrientationSuffix(flags, 2), "-Portrait");
    EXPECT_EQ(LaunchOrientationSuffix(flags, 4), "-Landscape");
    flags.SplashFollowsOrientation = false;
    EXPECT_EQ(LaunchOrientationSuffix(flags, 4), "");
}

const char* const kAllOrientations =
    "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationPortrait</string>"
    "<string>UIInterfaceOrientationLandscapeRight</string><string>UIInterfaceOrientationLandscapeLeft</string>"
    "<string>UIInterfaceOrientationPortraitUpsideDown</string></array>";

TEST(ShellLaunchScreen, SupportedOrientationsAreNarrowedOnPhonesThatDoNotTurnTheLaunchImage)
{
    struct Case
    {
        const char* name;
        int width, height;
        std::string extra;
        const char* systemVersion;
        uint32_t mask;
        bool xib;
    };
    const std::string landscapeOnlyXib =
        "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationLandscapeRight</string>"
        "<string>UIInterfaceOrientationLandscapeLeft</string></array><key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>";
    const Case cases[] = {
        {"phone of 667 points: portrait only", 375, 667, kAllOrientations, "9.3", 2 | 4, false},
        {"phone of 736 points follows", 414, 736, kAllOrientations, "9.3", 30, false},
        {"landscape interface file: right only", 375, 667, landscapeOnlyXib, "9.3", 8, true},
        {"interface file before OS 8 is not used", 375, 667, landscapeOnlyXib, "7.1", 8 | 16, false},
    };
    for (const Case& c : cases)
    {
        uikit::DeviceProfile profile;
        profile.screenWidth = c.width;
        profile.screenHeight = c.height;
        profile.systemVersion = c.systemVersion;
        ShellFixture shell(c.extra, profile);
        uikit::UIWindow window(uikit::UIScreen::mainScreen().bounds);
        ShowSplashScreen(&window);
        ASSERT_NE(SplashScreenController::Instance(), nullptr) << c.name;
        EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), c.mask) << c.name;
        EXPECT_EQ(GetLaunchScreenFlags().UsesLaunchScreenXib, c.xib) << c.name;
        EXPECT_EQ(window.rootViewController(), SplashScreenController::Instance()) << c.name;
        // No launch image in the bundle: an image view without image, and no failure.
        ASSERT_NE(SplashScreen::Instance()->imageView(), nullptr) << c.name;
        EXPECT_EQ(SplashScreen::Instance()->imageView()->image, nullptr) << c.name;
        if (GetLaunchScreenFlags().LaunchScreenLandscapeOnly)
        {
            EXPECT_EQ(SplashScreen::Instance()->bounds().size.width, c.height) << "oriented as landscape right: " << c.name;
        }
        HideSplashScreen();
        EXPECT_EQ(window.rootViewController(), nullptr) << c.name;
        EXPECT_TRUE(shell.assertions.empty()) << c.name;
    }
}

TEST(ShellLaunchScreen, TheLaunchImageFileOfTheScreenIsShownAndOneIndicatorAtMost)
{
    uikit::DeviceProfile profile;
    profile.systemVersion = "6.1";
    ShellFixture shell(kAllOrientations, profile);
    std::ofstream(shell.Bundle() + "/LaunchImage-800-667h@2x.png") << "png";
    uikit::UIWindow window(uikit::UIScreen::mainScreen().bounds);
    ShowSplashScreen(&window);
    ASSERT_NE(SplashScreen::Instance()->imageView()->image, nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageView()->image->path, shell.Bundle() + "/LaunchImage-800-667h@2x.png");

    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_EQ(GetActivityIndicator(), nullptr) << "a negative style shows none";
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    ActivityIndicator* first = GetActivityIndicator();
    ShowActivityIndicator(SplashScreen::Instance(), 0);
    EXPECT_EQ(GetActivityIndicator(), first);
    EXPECT_TRUE(first->isAnimating());
    EXPECT_EQ(first->superview(), SplashScreen::Instance());
    HideActivityIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    HideSplashScreen();
}
} // namespace
