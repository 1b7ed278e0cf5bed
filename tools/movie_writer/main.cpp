// Writes a test movie of generated frames (the pattern the video tests and the benchmark
// recompute): movie_writer [--size WxH] [--fps N] [--frames N] <path.mp4>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kits/AVFoundation/MovieFile.h"

int main(int argc, char** argv)
{
    int width = 320, height = 240, fps = 30, frames = 60;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--size") == 0 && i + 1 < argc)
        {
            if (sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                path = nullptr, width = 0;
        }
        else if (strcmp(argv[i], "--fps") == 0 && i + 1 < argc)
            fps = atoi(argv[++i]);
        else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = atoi(argv[++i]);
        else
            path = argv[i];
    }
    if (!path)
    {
        fprintf(stderr, "usage: movie_writer [--size WxH] [--fps N] [--frames N] <path.mp4>\n");
        return 2;
    }
    std::string error;
    if (!avf::WriteMovieFile(path, width, height, fps, frames, avf::FillTestMovieFrame, error))
    {
        fprintf(stderr, "movie_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
