#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/AVFoundation/CoreMedia.h"

// Movie files read with libavformat and libavcodec, their video frames converted to BGRA with
// libswscale; and movies written from BGRA frames (test and sample content).
namespace avf
{
struct MovieInfo
{
    int width = 0, height = 0;
    CMTime duration;
    bool hasVideo = false;
    int audioTracks = 0;
    bool remote = false;
};

class MovieFile
{
public:
    ~MovieFile();
    // A local path or any URL libavformat reads. Null with a reason when the file cannot be opened
    // or holds no stream that can be decoded.
    static std::unique_ptr<MovieFile> Open(const std::string& location, std::string& error);
    const MovieInfo& info() const { return m_Info; }

    enum ReadResult
    {
        kFrame,
        kEnd,
        kError,
    };
    // The next video frame in presentation order (its time in the stream's own timescale).
    ReadResult ReadVideoFrame(CVPixelBufferRef& frame, CMTime& time, std::string& error);

private:
    MovieFile() = default;
    struct Codec;
    CVPixelBufferRef TakeBuffer(int width, int height);
    std::unique_ptr<Codec> m_Codec;
    // Frame buffers handed out before; one nobody else holds any more is filled again.
    std::vector<CVPixelBufferRef> m_Pool;
    MovieInfo m_Info;
    bool m_Draining = false;
};

// Encodes `frameCount` frames of `width` x `height` at `framesPerSecond` into an MPEG-4 movie
// (container chosen by the path's extension); `fill` draws frame `index` into a BGRA buffer.
bool WriteMovieFile(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
                    const std::function<void(CVPixelBuffer& frame, int index)>& fill, std::string& error);

// A test pattern every reader can recompute: a grid of 16-pixel squares in flat colours that
// change with the frame index (flat areas survive lossy coding within a few levels).
void FillTestMovieFrame(CVPixelBuffer& frame, int index);
} // namespace avf
