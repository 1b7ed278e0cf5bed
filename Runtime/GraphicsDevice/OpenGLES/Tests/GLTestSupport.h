#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"

// Sets the process's command line for one test and restores an empty one after it.
class ScopedCommandLine
{
public:
    explicit ScopedCommandLine(std::vector<const char*> options)
    {
        options.insert(options.begin(), "player");
        SetupCommandLine(int(options.size()), options.data());
    }
    ~ScopedCommandLine()
    {
        const char* none[] = {"player"};
        SetupCommandLine(1, none);
    }
    ScopedCommandLine(const ScopedCommandLine&) = delete;
    ScopedCommandLine& operator=(const ScopedCommandLine&) = delete;
};
