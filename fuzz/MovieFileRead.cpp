// A movie file of arbitrary bytes: it is refused with a reason, or its video frames decode (each
// a BGRA buffer of a sane size) until the end or a reported error.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kits/AVFoundation/MovieFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libavformat reads files; each process writes its own.
    static const std::string path = "/tmp/tovra-fuzz-movie-" + std::to_string(getpid()) + ".bin";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        fwrite(data, 1, size, file);
    fclose(file);

    std::string error;
    std::unique_ptr<avf::MovieFile> movie = avf::MovieFile::Open(path, error);
    if (!movie)
    {
        if (error.empty())
            abort();
        return 0;
    }
    avf::CVPixelBufferRef frame;
    avf::CMTime time;
    for (int i = 0; i < 64; ++i)
    {
        const avf::MovieFile::ReadResult result = movie->ReadVideoFrame(frame, time, error);
        if (result == avf::MovieFile::kError && error.empty())
            abort();
        if (result != avf::MovieFile::kFrame)
            break;
        if (!frame || frame->width() <= 0 || frame->height() <= 0 || !avf::CMTimeIsValid(time))
            abort();
    }
    return 0;
}
