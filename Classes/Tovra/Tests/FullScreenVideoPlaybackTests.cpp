#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/FullScreenVideoPlayback.h"
#include "Classes/Tovra/Tests/MovieTestSupport.h"
#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

namespace
{
// Stands in for the application controller and the engine's pause state.
struct MovieTestHost
{
    uikit::UIView root{uikit::CGRectMake(0, 0, 1920, 1080)};
    uikit::UIViewController rootController;
    bool paused = false;
    int pauses = 0, resumes = 0;
    std::vector<TovraViewControllerListener*> listeners;
};
MovieTestHost* gMovieTestHost = nullptr;

const MoviePlaybackHost kMovieTestHostTable{
    [] { return &gMovieTestHost->root; },
    []() -> uikit::UIViewController* {
        uikit::UIViewController* top = &gMovieTestHost->rootController;
        while (top->presentedViewController())
            top = top->presentedViewController();
        return top;
    },
    [] { return uint32_t(1u << 3); },
    [](bool paused) {
        gMovieTestHost->paused = paused;
        ++(paused ? gMovieTestHost->pauses : gMovieTestHost->resumes);
    },
    [] { return gMovieTestHost->paused; },
    [](TovraViewControllerListener* l) { gMovieTestHost->listeners.push_back(l); },
    [](TovraViewControllerListener* l) { std::erase(gMovieTestHost->listeners, l); },
};

std::string MovieTestFile(const std::string& name, int width, int height, int frames)
{
    return "file://" + WriteShellTestMovie(name, width, height, 10, frames);
}

class FullScreenMovie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        avf::CurrentMediaTimings() = avf::MediaTimings{};
        gMovieTestHost = &m_Host;
        SetMoviePlaybackHost(&kMovieTestHostTable);
        uikit::SetSystemLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        MPVideoPlayback::SetCurrent(nullptr);
        AVKitVideoPlayback::SetCurrent(nullptr);
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        SetMoviePlaybackHost(nullptr);
        gMovieTestHost = nullptr;
        uikit::SetSystemLogSink(nullptr);
    }
    std::shared_ptr<MPVideoPlayback> StartMP(const std::string& url, int32_t scaling, bool cancelOnTouch)
    {
        auto playback = MPVideoPlayback::initAndPlay(url, uikit::UIColor::blackColor(), 0, scaling, cancelOnTouch);
        MPVideoPlayback::SetCurrent(playback);
        return playback;
    }
    // The controller announces what the movie holds once its item is ready.
    static void WaitForAnnouncements(const std::shared_ptr<MPVideoPlayback>& playback)
    {
        ASSERT_TRUE(TurnMainLoopUntil([&] {
            return !MPVideoPlayback::Current() ||
                   (playback->moviePlayer && playback->moviePlayer->movieSourceType() != avf::MPMovieSourceTypeUnknown);
        }));
    }
    MovieTestHost m_Host;
};

TEST_F(FullScreenMovie, MediaPlayerTouchThatEndsFinishesOneThatIsCancelledDoesNot)
{
    auto playback = StartMP(MovieTestFile("touch.mp4", 64, 36, 30), avf::MPMovieScalingModeAspectFit, true);
    EXPECT_TRUE(m_Host.paused);
    EXPECT_EQ(playback->moviePlayer, nullptr) << "the movie starts on the next turn";
    uikit::NSRunLoop::mainRunLoop().RunOneTurn();
    ASSERT_NE(playback->moviePlayer, nullptr);
    ASSERT_EQ(m_Host.root.subviews().size(), 1u);
    CancelOnTouchView* touchView = playback->cancelOnTouchView.get();
    ASSERT_EQ(m_Host.root.subviews()[0], touchView);
    EXPECT_EQ(touchView->subviews()[0], playback->moviePlayer->view());
    EXPECT_EQ(touchView->frame.size.width, 1920);

    uikit::UITouch touch;
    touch.phase = uikit::UITouch::Cancelled;
    touchView->touchesBegan({touch});
    touchView->touchesCancelled({touch});
    EXPECT_EQ(MPVideoPlayback::Current(), playback);
    EXPECT_TRUE(m_Host.paused);

    touch.phase = uikit::UITouch::Ended;
    touchView->touchesEnded({touch});
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    EXPECT_EQ(playback->moviePlayer, nullptr);
    EXPECT_TRUE(m_Host.root.subviews().empty());
    EXPECT_FALSE(m_Host.paused);
    EXPECT_TRUE(m_Host.listeners.empty());
}

TEST_F(FullScreenMovie, FinishingTwiceResumesTheEngineOnce)
{
    auto playback = StartMP(MovieTestFile("twice.mp4", 64, 36, 30), avf::MPMovieScalingModeAspectFit, false);
    uikit::NSRunLoop::mainRunLoop().RunOneTurn();
    EXPECT_EQ(m_Host.listeners.size(), 1u);
    playback->finish();
    playback->finish();
    EXPECT_EQ(m_Host.pauses, 1);
    EXPECT_EQ(m_Host.resumes, 1);
    EXPECT_TRUE(m_Host.root.subviews().empty());
}

TEST_F(FullScreenMovie, MediaPlayerSwitchesToAspectFillWhenTheRatiosAgree)
{
    struct Case
    {
        double rootWidth, rootHeight;
        int32_t scaling;
    };
    for (const Case c : {Case{1920, 1080, avf::MPMovieScalingModeAspectFill}, Case{1024, 768, avf::MPMovieScalingModeAspectFit}})
    {
        m_Host.root.frame = uikit::CGRectMake(0, 0, c.rootWidth, c.rootHeight);
        auto playback = StartMP(MovieTestFile("wide.mp4", 160, 90, 30), avf::MPMovieScalingModeAspectFit, false);
        WaitForAnnouncements(playback);
        ASSERT_NE(playback->moviePlayer, nullptr);
        EXPECT_EQ(playback->scalingMode, c.scaling) << c.rootWidth;
        EXPECT_EQ(playback->moviePlayer->scalingMode, c.scaling) << c.rootWidth;
        EXPECT_EQ(playback->moviePlayer->view()->frame.size.width, c.rootWidth);
        playback->finish();
    }
}

TEST_F(FullScreenMovie, MediaPlayerFinishesAtTheEndOnFailureAndGoesOnAfterARouteChange)
{
    auto playback = StartMP(MovieTestFile("short.mp4", 64, 36, 10), avf::MPMovieScalingModeAspectFit, false);
    WaitForAnnouncements(playback);
    ASSERT_TRUE(playback->moviePlayer->isPlaying());
    playback->moviePlayer->pause();
    uikit::NSNotificationCenter::defaultCenter().postNotificationName(avf::AVAudioSessionRouteChangeNotification);
    EXPECT_TRUE(playback->moviePlayer->isPlaying()) << "a route change plays again";

    m_Host.root.frame = uikit::CGRectMake(0, 0, 800, 600);
    uikit::NSNotification layout;
    layout.name = "kTovraViewDidLayoutSubviews";
    for (TovraViewControllerListener* listener : m_Host.listeners)
        listener->viewDidLayoutSubviews(layout);
    EXPECT_EQ(playback->moviePlayer->view()->frame.size.width, 800);

    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    loop.RunUntil(loop.Now() + 2);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr) << "the end finishes";
    EXPECT_FALSE(m_Host.paused);

    m_Host.paused = false;
    auto broken = StartMP("file:///nowhere/missing.mp4", avf::MPMovieScalingModeAspectFit, false);
    WaitForAnnouncements(broken);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr) << "an unknown source finishes";
    EXPECT_FALSE(m_Host.paused);
}

TEST_F(FullScreenMovie, PlayerViewControllerIsPresentedPlaysAndIsDismissedByFinish)
{
    ASSERT_TRUE(AVKitVideoPlayback::IsSupported());
    avf::AVPlayerViewController probe;
    EXPECT_EQ(probe.supportedInterfaceOrientations(), 1u << 3) << "the root controller's orientations";

    auto playback = AVKitVideoPlayback::initAndPlay(MovieTestFile("wide.mp4", 160, 90, 30), uikit::UIColor::blackColor(),
                                                    true, avf::AVLayerVideoGravityResizeAspect, true);
    AVKitVideoPlayback::SetCurrent(playback);
    EXPECT_TRUE(m_Host.paused);
    ASSERT_TRUE(TurnMainLoopUntil([&] { return m_Host.rootController.presentedViewController() != nullptr; }));
    avf::AVPlayerViewController* controller = playback->videoViewController.get();
    EXPECT_EQ(m_Host.rootController.presentedViewController(), controller);
    EXPECT_EQ(controller->videoGravity, avf::AVLayerVideoGravityResizeAspectFill) << "16:9 on 16:9";
    EXPECT_TRUE(controller->showsPlaybackControls);
    ASSERT_NE(controller->player, nullptr);
    EXPECT_GT(controller->player->rate(), 0);

    playback->handleTap(1);
    EXPECT_EQ(AVKitVideoPlayback::Current(), playback) << "a tap that has not ended";
    uikit::UITouch touch;
    touch.phase = uikit::UITouch::Ended;
    playback->cancelOnTouchView->touchesEnded({touch});
    EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
    EXPECT_EQ(m_Host.rootController.presentedViewController(), nullptr);
    EXPECT_EQ(playback->videoPlayer, nullptr);
    EXPECT_FALSE(m_Host.paused);
    EXPECT_EQ(m_Host.resumes, 1);
}

TEST_F(FullScreenMovie, PlayerViewControllerFinishesOnDismissalErrorAndEnd)
{
    struct Case
    {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"dismissed", MovieTestFile("wide.mp4", 160, 90, 30)},
        {"end", MovieTestFile("short.mp4", 64, 36, 10)},
        {"error", "file:///nowhere/missing.mp4"},
    };
    for (const Case& c : cases)
    {
        m_Host.resumes = 0;
        auto playback = AVKitVideoPlayback::initAndPlay(c.url, uikit::UIColor::blackColor(), false,
                                                        avf::AVLayerVideoGravityResizeAspect, false);
        AVKitVideoPlayback::SetCurrent(playback);
        ASSERT_TRUE(TurnMainLoopUntil([&] {
            return m_Host.rootController.presentedViewController() != nullptr || !AVKitVideoPlayback::Current();
        })) << c.what;
        if (std::string(c.what) == "dismissed")
            m_Host.rootController.dismissViewControllerAnimated(false);
        else if (std::string(c.what) == "end")
        {
            uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
            loop.RunUntil(loop.Now() + 2);
        }
        EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr) << c.what;
        EXPECT_EQ(m_Host.rootController.presentedViewController(), nullptr) << c.what;
        EXPECT_FALSE(m_Host.paused) << c.what;
        EXPECT_EQ(m_Host.resumes, 1) << c.what;
    }
}
} // namespace
