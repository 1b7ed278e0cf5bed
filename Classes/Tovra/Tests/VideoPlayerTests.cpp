#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/Tests/MainDisplayForTest.h"
#include "Classes/Tovra/Tests/MovieTestSupport.h"
#include "Classes/Tovra/Tests/ShellTextureReadback.h"
#include "Classes/Tovra/Tests/WWWLoopbackServer.h"
#include "Classes/Tovra/VideoPlayer.h"
#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/UIKit/RunLoop.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/Log.h"

namespace
{
struct VideoPlayerTestDelegate : VideoPlayerDelegate
{
    int ready = 0, finished = 0;
    std::vector<avf::NSErrorRef> errors;
    int errorCount = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const avf::NSErrorRef& error) override
    {
        ++errorCount;
        errors.push_back(error);
    }
};

void AdvanceMainLoop(double seconds)
{
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    loop.RunUntil(loop.Now() + seconds);
}

std::vector<std::string>* gVideoPlayerConsole = nullptr;

int CaptureVideoPlayerConsole(int, const char* format, va_list args)
{
    char line[1024];
    vsnprintf(line, sizeof(line), format, args);
    if (gVideoPlayerConsole)
        gVideoPlayerConsole->push_back(line);
    return 0;
}

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        gVideoPlayerConsole = &m_Log;
        SetConsoleCallback(&CaptureVideoPlayerConsole);
        avf::CurrentMediaTimings() = avf::MediaTimings{};
    }
    void TearDown() override
    {
        if (m_Player)
            m_Player->unloadPlayer();
        m_Player = nullptr;
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        SetConsoleCallback(nullptr);
        gVideoPlayerConsole = nullptr;
        avf::CurrentMediaTimings() = avf::MediaTimings{};
    }
    // Loads the URL and waits for the hand-over to the main queue.
    void Load(const std::string& url)
    {
        m_Player = std::make_shared<VideoPlayer>();
        m_Player->delegate = &m_Delegate;
        ASSERT_TRUE(m_Player->loadVideo(url));
        ASSERT_TRUE(TurnMainLoopUntil([&] { return m_Player->playerItem() || m_Delegate.errorCount > 0; }));
    }
    void LoadUntilReady(const std::string& url)
    {
        Load(url);
        AdvanceMainLoop(0.01);
        ASSERT_TRUE(m_Player->readyToPlay());
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : m_Log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> m_Log;
    VideoPlayerTestDelegate m_Delegate;
    std::shared_ptr<VideoPlayer> m_Player;
};

TEST_F(VideoPlayerTest, BecomesReadyWhenItemStatusAndCurrentItemHaveBothArrivedInEitherOrder)
{
    const std::string movie = WriteShellTestMovie("order.mp4", 64, 32, 10, 10);
    struct Case
    {
        double itemReady, playerTakesItem;
        bool statusFirst;
    };
    for (const Case c : {Case{0.0, 0.5, true}, Case{0.5, 0.0, false}})
    {
        avf::CurrentMediaTimings() = {c.itemReady, c.playerTakesItem};
        m_Delegate = {};
        Load("file://" + movie);
        EXPECT_FALSE(m_Player->readyToPlay());
        AdvanceMainLoop(0.25);
        EXPECT_EQ(m_Player->playerItem()->status() == avf::AVPlayerItemStatusReadyToPlay, c.statusFirst);
        EXPECT_EQ(m_Player->player()->currentItem() != nullptr, !c.statusFirst);
        EXPECT_FALSE(m_Player->readyToPlay()) << "only one of the two has arrived";
        EXPECT_EQ(m_Delegate.ready, 0);
        EXPECT_FALSE(m_Player->playVideoPlayer()) << "play calls wait for readiness";
        AdvanceMainLoop(0.5);
        EXPECT_TRUE(m_Player->readyToPlay());
        EXPECT_EQ(m_Delegate.ready, 1);
        EXPECT_EQ(m_Player->videoSize().width, 64);
        EXPECT_EQ(m_Player->videoSize().height, 32);
        EXPECT_FLOAT_EQ(m_Player->durationSeconds(), 1.0f);
        m_Player->unloadPlayer();
        EXPECT_FALSE(m_Player->readyToPlay());
        EXPECT_EQ(m_Player->durationSeconds(), 0.0f);
    }
}

// The texture for player time t shows the first frame stamped later than t, decoded from the
// movie and uploaded through the texture cache; its pixels are the generated frame's, within
// what lossy coding changes in a flat 16-pixel square.
// The frames' textures come from the video texture cache on the main display's context.
TEST_F(VideoPlayerTest, FrameTexturesShowTheMoviesFramesAtThePlayersTime)
{
    ASSERT_TRUE(InitShellRendering(GetSelectedRenderingAPI())) << "the shell's main context";
    {
        const MainDisplayForTest mainDisplay;
        ASSERT_TRUE(mainDisplay.Current());
        constexpr int kWidth = 96, kHeight = 64, kFps = 10, kFrames = 12;
        const std::string movie = WriteShellTestMovie("frames.mp4", kWidth, kHeight, kFps, kFrames);
        LoadUntilReady("file://" + movie);
        ASSERT_TRUE(m_Player->playToTexture());
        EXPECT_TRUE(m_Player->isPlaying());
        const double start = uikit::NSRunLoop::mainRunLoop().Now();

        for (double t : {0.05, 0.25, 0.62, 0.95})
        {
            uikit::NSRunLoop::mainRunLoop().RunUntil(start + t);
            const uintptr_t texture = m_Player->curFrameTexture();
            ASSERT_NE(texture, 0u) << t;
            const uint64_t copies = m_Player->videoOutput()->copyCount();
            EXPECT_EQ(m_Player->curFrameTexture(), texture) << "same time, same texture";
            EXPECT_EQ(m_Player->videoOutput()->copyCount(), copies) << "no sample read for an unchanged time";
            EXPECT_EQ(m_Player->videoSize().width, kWidth);

            const int frame = int(t * kFps) + 1;
            const std::vector<uint8_t> rgba = ReadBackShellTexture(GLuint(texture), kWidth, kHeight);
            ASSERT_EQ(rgba.size(), size_t(kWidth) * kHeight * 4);
            avf::CVPixelBuffer expected(kWidth, kHeight);
            avf::FillTestMovieFrame(expected, frame);
            int worst = 0;
            for (int y = 8; y < kHeight; y += 16)
                for (int x = 8; x < kWidth; x += 16)
                {
                    const uint8_t* bgra = expected.baseAddress() + (size_t(y) * kWidth + x) * 4;
                    const uint8_t* got = rgba.data() + (size_t(y) * kWidth + x) * 4;
                    worst = std::max({worst, std::abs(got[0] - bgra[2]), std::abs(got[1] - bgra[1]),
                                      std::abs(got[2] - bgra[0])});
                }
            EXPECT_LE(worst, 12) << "frame " << frame << " at " << t;
        }

        // Past the last frame the reader runs dry: no texture, and the end reaches the delegate.
        uikit::NSRunLoop::mainRunLoop().RunUntil(start + 1.5);
        EXPECT_EQ(m_Player->curFrameTexture(), 0u);
        EXPECT_EQ(m_Delegate.finished, 1);
        m_Player->unloadPlayer();
    }
    ShutdownShellRendering();
}

TEST_F(VideoPlayerTest, ControlsFollowThePlayersClock)
{
    const std::string movie = WriteShellTestMovie("controls.mp4", 32, 32, 10, 50);
    LoadUntilReady("file://" + movie);
    EXPECT_FALSE(m_Player->isPlaying());
    EXPECT_TRUE(m_Player->playVideoPlayer());
    AdvanceMainLoop(1.5);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(m_Player->player()->currentTime()), 1.5);
    m_Player->pause();
    EXPECT_FALSE(m_Player->isPlaying());
    AdvanceMainLoop(1);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(m_Player->player()->currentTime()), 1.5);

    struct Seek
    {
        float seconds;
        double position;
    };
    for (const Seek s : {Seek{2.7f, 2}, Seek{0.4f, 0}, Seek{3.0f, 3}, Seek{4.99f, 4}})
    {
        m_Player->seekTo(s.seconds);
        EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(m_Player->player()->currentTime()), s.position) << s.seconds;
    }
    m_Player->rewind();
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(m_Player->player()->currentTime()), 0);
    m_Player->resume();
    EXPECT_TRUE(m_Player->isPlaying());
    EXPECT_TRUE(m_Player->setAudioVolume(0.5f));
}

TEST(VideoPlayerAspect, FillOnlyWhenTheAspectRatiosAgree)
{
    struct Case
    {
        uikit::CGSize video, screen;
        bool fill;
    };
    const Case cases[] = {
        {{1280, 720}, {1920, 1080}, true},
        {{1920, 1080}, {1136, 640}, false},
        {{640, 480}, {1920, 1080}, false},
        {{640, 480}, {1024, 768}, true},
        {{1920, 1080}, {1080, 1920}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(c.video, c.screen), c.fill)
            << c.video.width << "x" << c.video.height << " on " << c.screen.width << "x" << c.screen.height;
}

TEST(VideoPlayerAspect, OnlyFileURLsPlayToTextures)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///movies/intro.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/intro.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("intro.mp4"));
}

// A remote movie plays to a view, but its frames are never read into textures.
TEST_F(VideoPlayerTest, RemoteMoviePlaysToAViewButNotToATexture)
{
    const std::string movie = WriteShellTestMovie("remote.mp4", 32, 32, 10, 5);
    std::ifstream in(movie, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WWWLoopbackServer server([&](const WWWLoopbackServer::Request&, const std::atomic<bool>&) {
        return WWWLoopbackServer::Response(200, "OK", bytes, {"Content-Type: video/mp4"});
    });
    LoadUntilReady(server.URL("/remote.mp4"));
    EXPECT_FALSE(m_Player->playToTexture());
    EXPECT_TRUE(Logged("[prepareReader]Error: non-file url. no video to texture."));
    ASSERT_EQ(m_Delegate.errors.size(), 1u);
    EXPECT_EQ(m_Delegate.errors[0], nullptr);
    EXPECT_EQ(m_Player->curFrameTexture(), 0u);

    VideoPlayerView view;
    EXPECT_TRUE(m_Player->playToView(&view));
    EXPECT_EQ(view.player(), m_Player->player());
}

TEST_F(VideoPlayerTest, DamagedOrMissingMoviesReachTheDelegateAsErrors)
{
    const std::string damaged = ShellTestMovieFolder() + "/damaged.mp4";
    std::ofstream(damaged, std::ios::binary) << std::string("\0\0\0\x18" "ftypmp42 not really a movie", 31);
    for (const std::string& path : {damaged, ShellTestMovieFolder() + "/missing.mp4"})
    {
        m_Log.clear();
        m_Delegate = {};
        Load("file://" + path);
        AdvanceMainLoop(0.1);
        EXPECT_FALSE(m_Player->readyToPlay()) << path;
        ASSERT_EQ(m_Delegate.errors.size(), 1u) << path;
        ASSERT_NE(m_Delegate.errors[0], nullptr);
        EXPECT_TRUE(Logged("[prepareAsset]Error: ")) << path;
        EXPECT_FALSE(m_Player->playToTexture());
        EXPECT_EQ(m_Player->curFrameTexture(), 0u);
    }
    VideoPlayer player;
    EXPECT_FALSE(player.loadVideo("not a url"));
}
} // namespace
