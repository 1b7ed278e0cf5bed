#include "Kits/AVFoundation/MovieFile.h"

#include <climits>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace avf
{
namespace
{
// Larger frames are refused rather than allocated from a damaged header.
constexpr int64_t kMaxFramePixels = int64_t(8192) * 8192;

std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

CMTime TimeInBase(int64_t ticks, AVRational base)
{
    // Media times keep a 32-bit timescale; stream bases beyond it are taken in microseconds.
    if (base.num > 0 && base.den > 0 && base.den <= INT32_MAX && ticks <= INT64_MAX / base.num && ticks >= INT64_MIN / base.num)
        return CMTimeMake(ticks * base.num, base.den);
    return CMTimeMake(av_rescale_q(ticks, base, AVRational{1, 1000000}), 1000000);
}

bool IsRemote(const std::string& location)
{
    const size_t colon = location.find("://");
    return colon != std::string::npos && location.compare(0, colon, "file") != 0;
}
} // namespace

struct MovieFile::Codec
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int videoStream = -1;
    int64_t startTime = 0;
    int64_t lastPts = AV_NOPTS_VALUE;

    ~Codec()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::Open(const std::string& location, std::string& error)
{
    // Failures are reported through `error`; the library's own console lines would only repeat them.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    std::unique_ptr<MovieFile> movie(new MovieFile());
    movie->m_Codec = std::make_unique<Codec>();
    Codec& c = *movie->m_Codec;
    movie->m_Info.remote = IsRemote(location);
    if (movie->m_Info.remote)
    {
        static std::once_flag network;
        std::call_once(network, [] { avformat_network_init(); });
    }
    std::string path = location;
    if (path.rfind("file://", 0) == 0)
        path = path.substr(7);

    int status = avformat_open_input(&c.format, path.c_str(), nullptr, nullptr);
    if (status < 0)
    {
        error = "The movie cannot be opened (" + AVErrorText(status) + ")";
        return nullptr;
    }
    status = avformat_find_stream_info(c.format, nullptr);
    if (status < 0)
    {
        error = "The movie's streams cannot be read (" + AVErrorText(status) + ")";
        return nullptr;
    }
    for (unsigned i = 0; i < c.format->nb_streams; ++i)
    {
        const AVCodecParameters* p = c.format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && avcodec_find_decoder(p->codec_id))
            ++movie->m_Info.audioTracks;
    }
    const AVCodec* decoder = nullptr;
    const int best = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (best >= 0 && decoder)
    {
        AVStream* stream = c.format->streams[best];
        const AVCodecParameters* p = stream->codecpar;
        if (p->width <= 0 || p->height <= 0 || int64_t(p->width) * p->height > kMaxFramePixels)
        {
            error = "The movie's frame size is not usable";
            return nullptr;
        }
        c.video = avcodec_alloc_context3(decoder);
        if (!c.video || avcodec_parameters_to_context(c.video, p) < 0)
        {
            error = "The movie's video decoder cannot be set up";
            return nullptr;
        }
        c.video->thread_count = 1;
        status = avcodec_open2(c.video, decoder, nullptr);
        if (status < 0)
        {
            error = "The movie's video decoder cannot be opened (" + AVErrorText(status) + ")";
            return nullptr;
        }
        c.videoStream = best;
        c.startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        movie->m_Info.hasVideo = true;
        movie->m_Info.width = p->width;
        movie->m_Info.height = p->height;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            movie->m_Info.duration = TimeInBase(stream->duration, stream->time_base);
    }
    if (!movie->m_Info.hasVideo && movie->m_Info.audioTracks == 0)
    {
        error = "The movie holds no stream that can be played";
        return nullptr;
    }
    if (!CMTimeIsValid(movie->m_Info.duration) && c.format->duration != AV_NOPTS_VALUE && c.format->duration > 0)
        movie->m_Info.duration = TimeInBase(c.format->duration, AVRational{1, AV_TIME_BASE});
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.packet || !c.frame)
    {
        error = "Out of memory opening the movie";
        return nullptr;
    }
    return movie;
}

MovieFile::ReadResult MovieFile::ReadVideoFrame(CVPixelBufferRef& out, CMTime& time, std::string& error)
{
    Codec& c = *m_Codec;
    if (c.videoStream < 0)
        return kEnd;
    for (;;)
    {
        int status = avcodec_receive_frame(c.video, c.frame);
        if (status == AVERROR_EOF)
            return kEnd;
        if (status == 0)
            break;
        if (status != AVERROR(EAGAIN))
        {
            error = "The movie's video cannot be decoded (" + AVErrorText(status) + ")";
            return kError;
        }
        if (m_Draining)
            return kEnd;
        status = av_read_frame(c.format, c.packet);
        if (status < 0)
        {
            if (status != AVERROR_EOF)
            {
                error = "The movie cannot be read (" + AVErrorText(status) + ")";
                return kError;
            }
            m_Draining = true;
            avcodec_send_packet(c.video, nullptr);
            continue;
        }
        if (c.packet->stream_index == c.videoStream)
        {
            status = avcodec_send_packet(c.video, c.packet);
            if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_INVALIDDATA)
            {
                av_packet_unref(c.packet);
                error = "The movie's video cannot be decoded (" + AVErrorText(status) + ")";
                return kError;
            }
        }
        av_packet_unref(c.packet);
    }

    AVFrame* f = c.frame;
    if (f->width <= 0 || f->height <= 0 || int64_t(f->width) * f->height > kMaxFramePixels)
    {
        av_frame_unref(f);
        error = "The movie's frame size is not usable";
        return kError;
    }
    c.scaler = sws_getCachedContext(c.scaler, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scaler)
    {
        av_frame_unref(f);
        error = "The movie's pixel format cannot be converted";
        return kError;
    }
    CVPixelBufferRef buffer = TakeBuffer(f->width, f->height);
    uint8_t* planes[4] = {buffer->baseAddress(), nullptr, nullptr, nullptr};
    int strides[4] = {int(buffer->bytesPerRow()), 0, 0, 0};
    sws_scale(c.scaler, f->data, f->linesize, 0, f->height, planes, strides);

    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = c.lastPts == AV_NOPTS_VALUE ? c.startTime : c.lastPts + 1;
    c.lastPts = pts;
    av_frame_unref(f);
    time = TimeInBase(pts - c.startTime, c.format->streams[c.videoStream]->time_base);
    out = std::move(buffer);
    return kFrame;
}

CVPixelBufferRef MovieFile::TakeBuffer(int width, int height)
{
    constexpr size_t kPoolSize = 4;
    for (CVPixelBufferRef& pooled : m_Pool)
        if (pooled.use_count() == 1 && pooled->width() == width && pooled->height() == height)
            return pooled;
    auto buffer = std::make_shared<CVPixelBuffer>(width, height);
    if (m_Pool.size() < kPoolSize)
        m_Pool.push_back(buffer);
    return buffer;
}

bool WriteMovieFile(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
                    const std::function<void(CVPixelBuffer& frame, int index)>& fill, std::string& error)
{
    if (width <= 0 || height <= 0 || (width | height) & 1 || framesPerSecond <= 0 || frameCount <= 0)
    {
        error = "Movies are written with an even, non-empty frame size, a frame rate and frames";
        return false;
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool opened = false, ok = false;
    auto fail = [&](const std::string& what, int status) {
        error = what + (status < 0 ? " (" + AVErrorText(status) + ")" : std::string());
    };
    do
    {
        int status = avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str());
        if (status < 0 || !format)
        {
            fail("No container for " + path, status);
            break;
        }
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        AVStream* stream = codec ? avformat_new_stream(format, nullptr) : nullptr;
        encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!stream || !encoder)
        {
            fail("No MPEG-4 video encoder", 0);
            break;
        }
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, framesPerSecond};
        encoder->framerate = AVRational{framesPerSecond, 1};
        encoder->gop_size = 12;
        encoder->max_b_frames = 0;
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        status = avcodec_open2(encoder, codec, nullptr);
        if (status < 0 || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        {
            fail("The video encoder cannot be opened", status);
            break;
        }
        stream->time_base = encoder->time_base;
        if (!(format->oformat->flags & AVFMT_NOFILE))
        {
            status = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
            if (status < 0)
            {
                fail("Cannot write " + path, status);
                break;
            }
            opened = true;
        }
        status = avformat_write_header(format, nullptr);
        if (status < 0)
        {
            fail("Cannot write the movie's header", status);
            break;
        }
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                nullptr, nullptr, nullptr);
        if (!frame || !packet || !scaler)
        {
            fail("Out of memory writing the movie", 0);
            break;
        }
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        if ((status = av_frame_get_buffer(frame, 0)) < 0)
        {
            fail("Out of memory writing the movie", status);
            break;
        }
        CVPixelBuffer bgra(width, height);
        auto drain = [&]() -> bool {
            for (;;)
            {
                int s = avcodec_receive_packet(encoder, packet);
                if (s == AVERROR(EAGAIN) || s == AVERROR_EOF)
                    return true;
                if (s < 0)
                {
                    fail("The video encoder failed", s);
                    return false;
                }
                // Each frame lasts one frame time; without it the container's duration (and its
                // edit list) would end at the last frame's start and cut that frame away.
                packet->duration = 1;
                av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
                packet->stream_index = stream->index;
                s = av_interleaved_write_frame(format, packet);
                if (s < 0)
                {
                    fail("Cannot write the movie", s);
                    return false;
                }
            }
        };
        bool written = true;
        for (int i = 0; i < frameCount && written; ++i)
        {
            fill(bgra, i);
            if (av_frame_make_writable(frame) < 0)
            {
                fail("Out of memory writing the movie", 0);
                written = false;
                break;
            }
            const uint8_t* src[1] = {bgra.baseAddress()};
            const int srcStride[1] = {int(bgra.bytesPerRow())};
            sws_scale(scaler, src, srcStride, 0, height, frame->data, frame->linesize);
            frame->pts = i;
            frame->quality = encoder->global_quality;
            status = avcodec_send_frame(encoder, frame);
            if (status < 0)
            {
                fail("The video encoder failed", status);
                written = false;
                break;
            }
            written = drain();
        }
        if (!written)
            break;
        avcodec_send_frame(encoder, nullptr);
        if (!drain())
            break;
        status = av_write_trailer(format);
        if (status < 0)
        {
            fail("Cannot finish the movie", status);
            break;
        }
        ok = true;
    } while (false);
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (format && opened)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

void FillTestMovieFrame(CVPixelBuffer& frame, int index)
{
    for (int y = 0; y < frame.height(); ++y)
    {
        uint8_t* row = frame.baseAddress() + size_t(y) * frame.bytesPerRow();
        for (int x = 0; x < frame.width(); ++x)
        {
            const int cell = (x / 16) + (y / 16) * 7;
            row[x * 4 + 0] = uint8_t(32 + ((cell * 37 + index * 23) % 192));  // blue
            row[x * 4 + 1] = uint8_t(32 + ((cell * 11 + index * 41) % 192));  // green
            row[x * 4 + 2] = uint8_t(32 + ((cell * 53 + index * 7) % 192));   // red
            row[x * 4 + 3] = 255;
        }
    }
}
} // namespace avf
