#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/UIKit/RunLoop.h"
#include "Runtime/Files/Tests/TempDirectory.h"

// A folder of this test run for the movies the tests write, removed when the run ends.
inline const std::string& ShellTestMovieFolder()
{
    static const TempDirectory folder("tovra-movies");
    return folder.Path();
}

// The path of a movie of the generated test frames, written on first use.
inline std::string WriteShellTestMovie(const std::string& name, int width, int height, int fps, int frames)
{
    const std::string path = ShellTestMovieFolder() + "/" + name;
    if (access(path.c_str(), R_OK) != 0)
    {
        std::string error;
        EXPECT_TRUE(avf::WriteMovieFile(path, width, height, fps, frames, avf::FillTestMovieFrame, error)) << error;
    }
    return path;
}

// Turns the main run loop (whose virtual clock does not move while nothing is due) until the
// condition holds: movie loading finishes on a thread of its own and hands over through the main
// queue. False after 20 seconds of real time.
inline bool TurnMainLoopUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!uikit::NSRunLoop::mainRunLoop().RunOneTurn())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
