// Decoding and uploading the 300 frames of a 1280x720 movie through the video player's frame
// textures (reader, BGRA sample buffers, the texture cache) beside raw libavcodec decoding with
// libswscale conversion and a plain texture upload of the same frames, on Mesa's OpenGL ES
// (headless through EGL). Prints the ratio after the runs (target: within 1.3).
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "Classes/Tovra/VideoPlayer.h"
#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/UIKit/RunLoop.h"
#include "Platform/iOS/ShellGLES.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720, kFps = 30, kFrames = 300;

const std::string& BenchMoviePath()
{
    static const std::string path = [] {
        std::string p = "/tmp/tovra-bench-movie-" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ".mp4";
        std::string error;
        if (!avf::WriteMovieFile(p, kWidth, kHeight, kFps, kFrames, avf::FillTestMovieFrame, error))
            std::fprintf(stderr, "movie: %s\n", error.c_str());
        return p;
    }();
    return path;
}

void BM_PlayerFrameTextures(benchmark::State& state)
{
    uikit::NSRunLoop& loop = uikit::NSRunLoop::mainRunLoop();
    int64_t frames = 0;
    for (auto _ : state)
    {
        loop.Reset(std::make_shared<uikit::VirtualClock>());
        auto player = std::make_shared<VideoPlayer>();
        player->loadVideo("file://" + BenchMoviePath());
        while (!player->playerItem())
            loop.RunOneTurn();
        loop.RunUntil(loop.Now() + 0.001);
        if (!player->playToTexture())
        {
            state.SkipWithError("the movie does not play to a texture");
            break;
        }
        const double start = loop.Now();
        for (int i = 0; i < kFrames; ++i)
        {
            loop.RunUntil(start + (i + 0.5) / kFps - 1.0 / kFps);
            if (player->curFrameTexture())
                ++frames;
        }
        glFinish();
        player->unloadPlayer();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
}

void BM_RawDecodeAndUpload(benchmark::State& state)
{
    int64_t frames = 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    const bool bgra = strstr(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_texture_format_BGRA8888");
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, BenchMoviePath().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        decoder->thread_count = 1;
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        auto upload = [&] {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                          frame->width, frame->height, bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t* planes[4] = {pixels.data()};
            int strides[4] = {kWidth * 4};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_BGRA_EXT : GL_RGBA, kWidth, kHeight, 0,
                         bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            ++frames;
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0)
                while (avcodec_receive_frame(decoder, frame) == 0)
                    upload();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        while (avcodec_receive_frame(decoder, frame) == 0)
            upload();
        glFinish();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
    glDeleteTextures(1, &texture);
    state.counters["frames"] = double(frames) / double(state.iterations());
}

BENCHMARK(BM_PlayerFrameTextures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawDecodeAndUpload)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    BenchMoviePath();
    if (!InitShellRendering(GetSelectedRenderingAPI()))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_PlayerFrameTextures", "BM_RawDecodeAndUpload", 1.3, ""},
        });
    ShutdownShellRendering();
    return ran ? 0 : 1;
}
