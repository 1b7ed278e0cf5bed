#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "Kits/AVFoundation/AVPlayer.h"
#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/RunLoop.h"

namespace
{
// One scratch folder per test process, removed with its movies when the process ends.
struct MovieKitScratch
{
    std::string path;
    MovieKitScratch()
    {
        std::string pattern = testing::TempDir() + "tovra-moviekit-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~MovieKitScratch()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
};

const std::string& MovieKitFolder()
{
    static MovieKitScratch scratch;
    return scratch.path;
}

std::string WriteMovieKitMovie(const std::string& name, int width, int height, int fps, int frames)
{
    const std::string path = MovieKitFolder() + "/" + name;
    std::string error;
    EXPECT_TRUE(avf::WriteMovieFile(path, width, height, fps, frames, avf::FillTestMovieFrame, error)) << error;
    return path;
}

std::string ReadMovieKitBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// Written frames come back in order, stamped at their frame times, with the generated pixels
// (within lossy coding) at the centre of every flat square.
TEST(MovieFile, WrittenFramesDecodeInOrderWithTheirPixels)
{
    constexpr int kWidth = 80, kHeight = 48, kFps = 25, kFrames = 30;
    const std::string path = WriteMovieKitMovie("roundtrip.mp4", kWidth, kHeight, kFps, kFrames);
    std::string error;
    auto movie = avf::MovieFile::Open(path, error);
    ASSERT_NE(movie, nullptr) << error;
    EXPECT_TRUE(movie->info().hasVideo);
    EXPECT_EQ(movie->info().width, kWidth);
    EXPECT_EQ(movie->info().height, kHeight);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(movie->info().duration), double(kFrames) / kFps);

    int frames = 0, worst = 0;
    avf::CVPixelBufferRef frame;
    avf::CMTime time;
    while (movie->ReadVideoFrame(frame, time, error) == avf::MovieFile::kFrame)
    {
        EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(time), double(frames) / kFps);
        ASSERT_EQ(frame->width(), kWidth);
        avf::CVPixelBuffer expected(kWidth, kHeight);
        avf::FillTestMovieFrame(expected, frames);
        for (int y = 8; y < kHeight; y += 16)
            for (int x = 8; x < kWidth; x += 16)
                for (int c = 0; c < 3; ++c)
                {
                    const size_t at = size_t(y) * frame->bytesPerRow() + size_t(x) * 4 + c;
                    worst = std::max(worst, std::abs(frame->baseAddress()[at] - expected.baseAddress()[at]));
                }
        EXPECT_EQ(frame->baseAddress()[3], 255);
        ++frames;
    }
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(frames, kFrames);
    EXPECT_LE(worst, 12);
}

TEST(MovieFile, DamagedMoviesGiveAClearErrorNeverACrash)
{
    const std::string good = ReadMovieKitBytes(WriteMovieKitMovie("good.mp4", 64, 32, 10, 12));
    ASSERT_GT(good.size(), 200u);
    std::string flipped = good;
    for (size_t i = good.size() / 2; i < good.size(); i += 7)
        flipped[i] = char(flipped[i] ^ 0x5A);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "this is no movie at all"},
        {"head", good.substr(0, 64)},
        {"half", good.substr(0, good.size() / 2)},
        {"flipped", flipped},
    };
    for (const Case& c : cases)
    {
        const std::string path = MovieKitFolder() + "/" + c.name + ".mp4";
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        auto movie = avf::MovieFile::Open(path, error);
        if (!movie)
        {
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        avf::CVPixelBufferRef frame;
        avf::CMTime time;
        int frames = 0;
        avf::MovieFile::ReadResult result;
        while ((result = movie->ReadVideoFrame(frame, time, error)) == avf::MovieFile::kFrame && frames < 100)
            ++frames;
        if (result == avf::MovieFile::kError)
        {
            EXPECT_FALSE(error.empty()) << c.name;
        }
        EXPECT_LE(frames, 12) << c.name;
    }
    std::string error;
    EXPECT_EQ(avf::MovieFile::Open(MovieKitFolder() + "/absent.mp4", error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

TEST(MovieFile, WriterRefusesWhatItCannotEncode)
{
    std::string error;
    EXPECT_FALSE(avf::WriteMovieFile(MovieKitFolder() + "/odd.mp4", 33, 32, 10, 2, avf::FillTestMovieFrame, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(avf::WriteMovieFile(MovieKitFolder() + "/none.mp4", 32, 32, 10, 0, avf::FillTestMovieFrame, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(avf::WriteMovieFile("/nonexistent-folder/x.mp4", 32, 32, 10, 2, avf::FillTestMovieFrame, error));
    EXPECT_FALSE(error.empty());
}

// The player's position runs on the run loop's clock, stops at the duration and announces the end.
TEST(AVPlayer, PositionFollowsTheRunLoopClockAndTheEndIsAnnounced)
{
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    loop.Reset(std::make_shared<uikit::VirtualClock>());
    const std::string path = WriteMovieKitMovie("clock.mp4", 32, 32, 10, 20);
    auto asset = avf::AVURLAsset::URLAssetWithURL("file://" + path);
    ASSERT_NE(asset, nullptr);
    auto item = avf::AVPlayerItem::playerItemWithAsset(asset);
    auto player = avf::AVPlayer::playerWithPlayerItem(item);
    int ends = 0;
    auto token = uikit::NSNotificationCenter::defaultCenter().addObserver(
        avf::AVPlayerItemDidPlayToEndTimeNotification, [&](const uikit::NSNotification& n) {
            EXPECT_EQ(n.object, item.get());
            ++ends;
        });
    loop.RunUntil(0.01);
    ASSERT_EQ(item->status(), avf::AVPlayerItemStatusReadyToPlay);
    ASSERT_EQ(player->currentItem(), item);

    player->play();
    loop.RunUntil(0.51);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(player->currentTime()), 0.5);
    player->setRate(2);
    loop.RunUntil(0.76);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(player->currentTime()), 1.0);
    EXPECT_EQ(ends, 0);
    loop.RunUntil(3);
    EXPECT_DOUBLE_EQ(avf::CMTimeGetSeconds(player->currentTime()), 2.0);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(ends, 1);
    uikit::NSNotificationCenter::defaultCenter().removeObserver(token);

    // A reader's frames stop at its time range.
    avf::NSErrorRef error;
    auto reader = avf::AVAssetReader::assetReaderWithAsset(asset, &error);
    ASSERT_NE(reader, nullptr);
    reader->timeRange = {avf::CMTimeMake(0, 1), avf::CMTimeMake(1, 2)};
    auto output = avf::AVAssetReaderTrackOutput::assetReaderTrackOutputWithTrack(
        asset->tracksWithMediaType(avf::AVMediaTypeVideo).at(0), avf::kCVPixelFormatType_32BGRA);
    ASSERT_TRUE(reader->canAddOutput(output));
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    int frames = 0;
    while (output->copyNextSampleBuffer())
        ++frames;
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(reader->status(), avf::AVAssetReaderStatusCompleted);
    loop.Reset(std::make_shared<uikit::VirtualClock>());
}
